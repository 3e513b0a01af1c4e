#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace vajh {

class KindOnlyIcons;

// The program's folder browser: its title, the prompt above a tree of folders only, the chosen
// folder's path below it, and the buttons "اوكي" and "انصراف".
//
// It never reads a file's contents. The store's folder is where the clerk usually starts, and
// opening and closing any descriptor of the store file or its -wal/-shm drops every lock the engine
// holds on it (the system's record locks belong to the process): another program could then take
// the store for unused, delete its log and write beside the running program. So the tree's icons
// and type names come from the entry's kind alone, never from sniffing its contents.
class FolderChooser : public QDialog
{
    Q_OBJECT
public:
    FolderChooser(const QString &caption, const QString &prompt, const QString &startFolder, QWidget *parent = nullptr);
    ~FolderChooser() override;

    // The folder shown in the path box, native separators, no trailing one (but a drive's root);
    // empty while the box names no existing folder.
    QString chosenFolder() const;

    static const QString kAcceptCaption;
    static const QString kCancelCaption;

private:
    void showFolder(const QString &folder);
    void folderPicked();
    void pathTyped();

    std::unique_ptr<KindOnlyIcons> m_icons;
    QFileSystemModel *m_model = nullptr;
    QTreeView *m_tree = nullptr;
    QLineEdit *m_pathBox = nullptr;
    QPushButton *m_acceptButton = nullptr;
};

} // namespace vajh
