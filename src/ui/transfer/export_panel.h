#pragma once

#include "transfer/transfer_name.h"

#include <QFrame>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vajh {

class AppContext;

// The export panel a window lays over its grid: the folder button runs the folder chooser and puts
// the transfer file's name into the file name box, accept exports to whatever the box holds, close
// hides the panel. The chooser remembers its folder for the whole run; the box keeps its text.
class ExportPanel : public QFrame
{
    Q_OBJECT
public:
    // The names and texts of one window's panel.
    struct Description
    {
        TransferKind kind = TransferKind::Absorption;
        QString name;         // the panel
        QString title;
        QString folderButton;
        QString fileNameBox;
        QString acceptButton;
        QString closeButton;
        QString chooserTitle;
    };
    static Description absorption(); // Panel3 of the absorption register
    static Description request();    // Panel4 of the fund request editor

    // The accept step: writes the transfer file named by the box's text, reporting its outcome
    // itself; true when the file was made.
    using Exporter = std::function<bool(const QString &transferPath)>;

    ExportPanel(AppContext &context, Description description, Exporter exporter, QWidget *parent);

    // For request files: the request number of the lines' current row, read when the name is built.
    void setRequestNumber(std::function<QString()> requestNumber) { m_requestNumber = std::move(requestNumber); }

    // Shows the panel over the middle of `area` (the window's grid), above everything else.
    void showOver(QWidget *area);

    void chooseFolder(); // the folder button
    void exportFile();   // accept
    void closePanel();   // close

    // The chooser's folder; empty until the chooser first opens.
    QString currentFolder() const { return m_folder; }
    const Description &description() const { return m_description; }

    static const QString kChooserPrompt;

private:
    void build();

    AppContext &m_context;
    Description m_description;
    Exporter m_exporter;
    std::function<QString()> m_requestNumber;
    QString m_folder;
    QLineEdit *m_fileNameBox = nullptr;
    QToolButton *m_folderButton = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace vajh
