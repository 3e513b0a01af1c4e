/*
 * Builds the export panel that a window lays over its grid, and runs its three buttons. The
 * constructor builds the panel hidden, and only showOver brings it into view, centred on an area
 * and clamped inside the parent window. The folder button fills the file name box with a transfer
 * file name. That name is built from the press time, the signed-in agency code, the chooser's
 * folder and, for request files, a request number. Accept hands the box's text to the exporter.
 * Close only hides the panel, so the folder and the box's text last until the next showing.
 */
#include "ui/transfer/export_panel.h"

#include "data/services/clock.h"
#include "data/services/messages.h"
#include "data/services/persian_date.h"
#include "ui/accessible_names.h"
#include "ui/app_context.h"
#include "ui/command_button.h"
#include "ui/run_guarded.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vajh {

const QString ExportPanel::kChooserPrompt =
    QStringLiteral("پوشه مورد نظر را جهت ساخت فایل انتخاب كرده و بر روي اوكي كليك كنيد .");

// The values follow the order of Description's fields: kind, panel name, title, folder button,
// file name box, accept button, close button and chooser title.
ExportPanel::Description ExportPanel::absorption()
{
    return {TransferKind::Absorption,
            QStringLiteral("Panel3"),
            QStringLiteral("تولید فایل جذب"),
            QStringLiteral("BitBtn1"),
            QStringLiteral("Edit1"),
            QStringLiteral("RzBitBtn5"),
            QStringLiteral("RzBitBtn8"),
            QStringLiteral("مسير فايل جذب را انتخاب كنيد")};
}

ExportPanel::Description ExportPanel::request()
{
    return {TransferKind::Request,
            QStringLiteral("Panel4"),
            QStringLiteral("تولید فایل درخواست وجه"),
            QStringLiteral("BitBtn3"),
            QStringLiteral("Edit8"),
            QStringLiteral("RzBitBtn11"),
            QStringLiteral("RzBitBtn10"),
            QStringLiteral("مسير فايل درخواست وجه را انتخاب كنيد")};
}

// The panel takes the description's name as its objectName so that it can be found by name. It
// starts hidden, and showOver is what shows it.
ExportPanel::ExportPanel(AppContext &context, Description description, Exporter exporter, QWidget *parent)
    : QFrame(parent), m_context(context), m_description(std::move(description)), m_exporter(std::move(exporter))
{
    setObjectName(m_description.name);
    build();
    hide();
}

void ExportPanel::build()
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    // The size is fixed, so rect() in showOver always measures this panel when centring and
    // clamping it.
    setFixedSize(305, 183);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 10);
    column->setSpacing(10);

    auto *titleBox = new QFrame(this);
    titleBox->setObjectName(QStringLiteral("TitleBox"));
    titleBox->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(6, 4, 6, 4);
    auto *icon = new QLabel(titleBox);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(24, 24));
    auto *title = new QLabel(m_description.title, titleBox);
    title->setObjectName(QStringLiteral("Title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    column->addWidget(titleBox);

    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("مسير فايل :"), this);
    m_folderButton = new QToolButton(this);
    m_folderButton->setObjectName(m_description.folderButton);
    m_folderButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_folderButton->setFocusPolicy(Qt::TabFocus);
    m_fileNameBox = new QLineEdit(this);
    m_fileNameBox->setObjectName(m_description.fileNameBox);
    m_fileNameBox->setFixedWidth(188);
    // A path reads left to right whatever the window's direction.
    m_fileNameBox->setLayoutDirection(Qt::LeftToRight);
    AccessibleNames::labelBox(label, m_fileNameBox);
    AccessibleNames::nameButton(m_folderButton, QStringLiteral("انتخاب پوشه فایل"));
    pathRow->addWidget(label);
    pathRow->addWidget(m_folderButton);
    pathRow->addWidget(m_fileNameBox);
    pathRow->addStretch(1);
    column->addLayout(pathRow);
    column->addStretch(1);

    // Both buttons go through makeCommandButton at the same 90 by 30 size.
    auto makeButton = [this](const QString &name, const QString &caption) {
        return makeCommandButton(this, name, caption, QSize(90, 30));
    };
    m_acceptButton = makeButton(m_description.acceptButton, QStringLiteral("قبول"));
    m_closeButton = makeButton(m_description.closeButton, QStringLiteral("خروج"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_acceptButton);
    buttons->addWidget(m_closeButton);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(m_folderButton, &QToolButton::clicked, this, [this] { chooseFolder(); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { exportFile(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closePanel(); });
}

// For example, with a parent of 800 by 600 and an area centred at x 780, the panel first spans 628
// to 932. moveRight to 799 then shifts it to 495 to 799. Left and top are clamped last, so a panel
// larger than the window keeps its top-left corner visible.
void ExportPanel::showOver(QWidget *area)
{
    // Without an area or a parent the panel keeps its current position but is still shown and
    // raised.
    if (area && parentWidget()) {
        const QPoint centre = area->mapTo(parentWidget(), area->rect().center());
        QRect placed = rect();
        placed.moveCenter(centre);
        // Whole inside the window, also when the window is smaller than designed and the area
        // scrolls.
        const QRect window = parentWidget()->rect();
        placed.moveRight(qMin(placed.right(), window.right()));
        placed.moveBottom(qMin(placed.bottom(), window.bottom()));
        placed.moveLeft(qMax(placed.left(), window.left()));
        placed.moveTop(qMax(placed.top(), window.top()));
        move(placed.topLeft());
    }
    show();
    // raise puts the panel above its sibling widgets, the grid among them, which were added to the
    // parent earlier.
    raise();
}

void ExportPanel::chooseFolder()
{
    // Date and time are those of the press, before the chooser opens.
    const QDateTime now = m_context.clock().now();
    TransferNameParts parts;
    parts.agencyCode = m_context.signedIn().agencyCode;
    parts.printNormal = PersianDate::printNormal(now.date());
    parts.time = now.time();

    // The remembered folder may have gone since; the chooser then starts at the working folder.
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        m_folder = QDir::toNativeSeparators(QDir::currentPath());
    // An empty answer, as from a cancelled chooser, keeps the remembered folder. The name is still
    // rebuilt in that folder, so the box is filled either way.
    const QString chosen = m_context.messages().chooseFolder(m_description.chooserTitle, kChooserPrompt, m_folder);
    if (!chosen.isEmpty())
        m_folder = chosen;

    parts.folder = m_folder;
    // The request number is asked for only for request files, and only once setRequestNumber has
    // been called. If the callback throws, runGuarded reports it through messages, and the field
    // stays as TransferNameParts holds it by default.
    if (m_description.kind == TransferKind::Request && m_requestNumber)
        runGuarded(m_context.messages(), [&] { parts.requestNumber = m_requestNumber(); });
    m_fileNameBox->setText(transferFileName(m_description.kind, parts));
}

// Without an exporter, accept does nothing. The exporter's result is not used: it reports its
// outcome itself, and the panel stays open whether the file was made or not.
void ExportPanel::exportFile()
{
    if (m_exporter)
        runGuarded(m_context.messages(), [this] { m_exporter(m_fileNameBox->text()); });
}

// Only the panel is hidden; m_folder and the box's text are kept for the next showing.
void ExportPanel::closePanel()
{
    hide();
}

} // namespace vajh
