#pragma once

#include "ui/modal_window.h"
#include "ui/pictured_window.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;

namespace vajh {

class AppContext;
class Dataset;

// The fixed information window. Shows and writes the first row of `masolin`: the two
// accounts with bank and branch, the fiscal year, and the five names the request letter carries.
// The account and year fields open locked; edit unlocks them; save writes the row (inserting it when
// the table is empty) and closes; Esc closes without writing.
class FixedInformationWindow : public QDialog, public ModalWindow, public PicturedWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm14"};
    // The objectNames of its widgets; the twelve fields are "DBEdit1" to "DBEdit12" top to bottom
    // (fieldBox() finds one by its column).
    struct Widgets
    {
        static constexpr QLatin1StringView kFixedInformation{"masolin"}; // the dataset of the row
        static constexpr QLatin1StringView kSeparator{"Bevel1"};
        static constexpr QLatin1StringView kSave{"RzBitBtn7"};
        static constexpr QLatin1StringView kEdit{"RzBitBtn3"};
        static constexpr QLatin1StringView kClose{"RzBitBtn8"};
    };

    explicit FixedInformationWindow(AppContext &context, QWidget *parent = nullptr);
    ~FixedInformationWindow() override;

    // Writes the fields into the row and closes (F2).
    void saveAndClose();
    // Unlocks the account and year fields (F6).
    void unlockForEdit();
    // Closes without writing (Esc).
    void closeWithoutSaving();

    // The field bound to a column of `masolin`.
    QLineEdit *fieldBox(const QString &column) const;
    // Whether the seven account and year fields are locked.
    bool accountsLocked() const;

    // Runs the show steps and shows the window modally, without a nested event loop.
    void showModal() override;

public Q_SLOTS:
    // The show steps alone, for pictures of the window.
    void prepareSnapshot() override;

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void showSteps();
    void setAccountsLocked(bool locked);
    void loadBoxes();
    // Takes what was typed into a field into the row; false (message shown) when the row refuses it.
    bool writeBox(QLineEdit *box);
    bool writeBoxes();
    // Typing puts the row into edit (or starts it on an empty table).
    void typed();

    AppContext &m_context;
    Dataset *m_fixedInformation = nullptr; // the first row of masolin
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QList<QLineEdit *> m_boxes;   // the twelve fields in tab order
    QStringList m_columns;        // their columns
    bool m_writing = false;       // a field is being taken into the row (its message may move the focus)
};

} // namespace vajh
