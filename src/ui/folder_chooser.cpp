#include "ui/folder_chooser.h"

#include "printing/kind_only_icons.h"
#include "ui/accessible_names.h"
#include "ui/screen_fit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vajh {

// The word the export panels' prompt tells the clerk to press, as the prompt spells it.
const QString FolderChooser::kAcceptCaption = QStringLiteral("اوكي");
const QString FolderChooser::kCancelCaption = QStringLiteral("انصراف");

FolderChooser::FolderChooser(const QString &caption, const QString &prompt, const QString &startFolder, QWidget *parent)
    : QDialog(parent), m_icons(std::make_unique<KindOnlyIcons>())
{
    setObjectName(QStringLiteral("FolderChooser"));
    setWindowTitle(caption);

    auto *promptLabel = new QLabel(prompt, this);
    promptLabel->setObjectName(QStringLiteral("Prompt"));
    promptLabel->setWordWrap(true);

    // Everything about the model is settled before it lists a folder: it lists on the first path
    // it is given.
    m_model = new QFileSystemModel(this);
    m_model->setIconProvider(m_icons.get());
    m_model->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_model->setRootPath(QString()); // every drive, as "My Computer" shows them

    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("FolderTree"));
    AccessibleNames::nameBox(m_tree, QStringLiteral("پوشه ها"));
    m_tree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column); // size, type and date say nothing about a folder to choose
    m_tree->setHeaderHidden(true);
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    m_tree->setUniformRowHeights(true);

    auto *pathLabel = new QLabel(QStringLiteral("پوشه انتخاب‌شده:"), this);
    m_pathBox = new QLineEdit(this);
    m_pathBox->setObjectName(QStringLiteral("FolderPath"));
    // A path reads left to right whatever the window's direction.
    m_pathBox->setLayoutDirection(Qt::LeftToRight);
    AccessibleNames::labelBox(pathLabel, m_pathBox);

    auto *buttons = new QDialogButtonBox(this);
    m_acceptButton = buttons->addButton(kAcceptCaption, QDialogButtonBox::AcceptRole);
    m_acceptButton->setObjectName(QStringLiteral("AcceptButton"));
    QPushButton *cancel = buttons->addButton(kCancelCaption, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));

    auto *layout = ScreenFit::resizableWindow(this, QSize(420, 460));
    layout->addWidget(promptLabel);
    layout->addWidget(m_tree, 1);
    layout->addWidget(pathLabel);
    layout->addWidget(m_pathBox);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { folderPicked(); });
    connect(m_pathBox, &QLineEdit::textEdited, this, [this] { pathTyped(); });

    showFolder(startFolder);
}

FolderChooser::~FolderChooser()
{
    // The model goes before the icons it was given.
    delete m_tree;
    delete m_model;
}

QString FolderChooser::chosenFolder() const
{
    const QString typed = m_pathBox->text().trimmed();
    if (typed.isEmpty())
        return {};
    const QFileInfo folder(typed);
    if (!folder.isDir())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(folder.absoluteFilePath()));
}

void FolderChooser::showFolder(const QString &folder)
{
    const QModelIndex index = m_model->index(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    if (index.isValid()) {
        // The folders above it open, and its own subfolders show.
        for (QModelIndex above = index; above.isValid(); above = above.parent())
            m_tree->expand(above);
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    m_pathBox->setText(QDir::toNativeSeparators(folder));
    m_acceptButton->setEnabled(!chosenFolder().isEmpty());
}

void FolderChooser::folderPicked()
{
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid())
        return;
    m_pathBox->setText(QDir::toNativeSeparators(m_model->filePath(current)));
    m_acceptButton->setEnabled(!chosenFolder().isEmpty());
}

void FolderChooser::pathTyped()
{
    const QString folder = chosenFolder();
    m_acceptButton->setEnabled(!folder.isEmpty());
    if (folder.isEmpty())
        return;
    const QModelIndex index = m_model->index(QDir::fromNativeSeparators(folder));
    if (index.isValid()) {
        const QSignalBlocker quiet(m_tree->selectionModel()); // the typed text stays as typed
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
}

} // namespace vajh
