#include "ui/registers/fixed_information.h"

#include "data/services/data_error.h"
#include "data/services/messages.h"
#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "ui/accessible_names.h"
#include "ui/app_context.h"
#include "ui/application_title.h"
#include "ui/command_button.h"
#include "ui/digit_input.h"
#include "ui/run_guarded.h"
#include "ui/screen_fit.h"
#include "ui/wait_dialog.h"

#include <QAction>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vajh {
namespace {

struct FieldLayout
{
    QLatin1StringView column;
    QString caption;
    bool leftToRight;
};

// Top to bottom, which is also the tab order.
const QList<FieldLayout> &fieldLayouts()
{
    static const QList<FieldLayout> layouts = {
        {FixedInformationTable::kAccount, QStringLiteral("شماره حساب اول :"), true},
        {FixedInformationTable::kBank, QStringLiteral("نام بانک :"), false},
        {FixedInformationTable::kBranch, QStringLiteral("شعبه :"), false},
        {FixedInformationTable::kSecondAccount, QStringLiteral("شماره حساب دوم :"), true},
        {FixedInformationTable::kSecondBank, QStringLiteral("نام بانک :"), false},
        {FixedInformationTable::kSecondBranch, QStringLiteral("شعبه :"), false},
        {FixedInformationTable::kYear, QStringLiteral("سال :"), true},
        {FixedInformationTable::kAccountant, QStringLiteral("ذیحساب دستگاه :"), true},
        {FixedInformationTable::kCreditOfficer, QStringLiteral(" مسئول اعتبارات دستگاه :"), true},
        {FixedInformationTable::kTreasuryDeputy, QStringLiteral("معاون هزینه و رئیس خزانه معین استان :"), true},
        {FixedInformationTable::kTreasurySectionHead, QStringLiteral("رئیس قسمت خزانه :"), true},
        {FixedInformationTable::kTreasuryCreditOfficer, QStringLiteral("مسئول اعتبارات عمرانی خزانه :"), true},
    };
    return layouts;
}

// The first seven fields: accounts and year.
const int kLockedFields = 7;

// Every column of masolin is read; the window shows twelve of them.
QStringList masolinColumns()
{
    return {FixedInformationTable::kAccount, FixedInformationTable::kBank, FixedInformationTable::kBranch, FixedInformationTable::kYear,
            FixedInformationTable::kSecondAccount, FixedInformationTable::kSecondBank, FixedInformationTable::kSecondBranch,
            FixedInformationTable::kAccountant, FixedInformationTable::kCreditOfficer, FixedInformationTable::kTreasuryDeputy, FixedInformationTable::kTreasurySectionHead,
            FixedInformationTable::kTreasuryCreditOfficer, FixedInformationTable::kSpareText, FixedInformationTable::kSpareAmount1, FixedInformationTable::kSpareAmount2,
            FixedInformationTable::kSpareAmount3, FixedInformationTable::kSpareAmount4, FixedInformationTable::kSpareAmount5, FixedInformationTable::kSpareAmount6};
}


} // namespace

FixedInformationWindow::FixedInformationWindow(AppContext &context, QWidget *parent)
    : QDialog(parent, kFixedDialogFrame), m_context(context)
{
    setObjectName(kObjectName);
    setWindowTitle(QStringLiteral("اطلاعات ثابت"));
    setLayoutDirection(Qt::RightToLeft);

    m_fixedInformation = new Dataset(this);
    m_fixedInformation->setObjectName(Widgets::kFixedInformation);
    m_fixedInformation->setTable(FixedInformationTable::kName, masolinColumns());
    // The default row location: a row another copy changed since it was read is not overwritten.

    buildWindow();
    setAccountsLocked(true);
}

FixedInformationWindow::~FixedInformationWindow() = default;

void FixedInformationWindow::buildWindow()
{
    auto *column = ScreenFit::fixedWindow(this, QSize(425, 468));
    column->setContentsMargins(14, 12, 14, 12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    const QList<FieldLayout> &layouts = fieldLayouts();
    for (int i = 0; i < layouts.size(); ++i) {
        const FieldLayout &layout = layouts.at(i);
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        box->setLayoutDirection(layout.leftToRight ? Qt::LeftToRight : Qt::RightToLeft);
        // A box that reads left to right starts its text at the left edge, Persian names too
        // (whose own direction would otherwise push them to the right).
        if (layout.leftToRight)
            box->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
        box->installEventFilter(this);
        const QString name = QLatin1String(layout.column);
        if (name == FixedInformationTable::kYear) {
            // Digits and a sign only; whether they make a year the data layer decides.
            box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+0-9]*")), box));
        } else {
            box->setMaxLength(255);
        }
        if (layout.leftToRight && i < kLockedFields)
            acceptPersianDigits(box); // the account numbers and the year
        connect(box, &QLineEdit::textEdited, this, [this] { typed(); });
        m_boxes.append(box);
        m_columns.append(name);
    }

    auto label = [this](const QString &caption, QLineEdit *box) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(box->objectName() + QStringLiteral("Label"));
        AccessibleNames::labelBox(l, box);
        return l;
    };
    // Each caption sits to the right of its field. Bank and branch share the whole line under their
    // account, half each, so that a bank's or a branch's name shows whole (the captions' column is
    // as wide as the longest signatory's caption).
    int row = 0;
    auto accountGroup = [&](int first) {
        grid->addWidget(label(layouts.at(first).caption, m_boxes.at(first)), row, 0);
        grid->addWidget(m_boxes.at(first), row, 1, 1, 3);
        ++row;
        auto *bankLine = new QHBoxLayout;
        bankLine->setSpacing(8);
        bankLine->addWidget(label(layouts.at(first + 1).caption, m_boxes.at(first + 1)));
        bankLine->addWidget(m_boxes.at(first + 1), 1);
        bankLine->addWidget(label(layouts.at(first + 2).caption, m_boxes.at(first + 2)));
        bankLine->addWidget(m_boxes.at(first + 2), 1);
        grid->addLayout(bankLine, row, 0, 1, 4);
        ++row;
    };
    accountGroup(0);
    accountGroup(3);
    // Bank and branch captions repeat under each account: the reader says which account they are of.
    for (int first : {0, 3})
        for (int i = first + 1; i <= first + 2; ++i)
            AccessibleNames::nameBox(m_boxes.at(i), AccessibleNames::captionWords(layouts.at(i).caption) + QLatin1Char(' ')
                                                        + AccessibleNames::captionWords(layouts.at(first).caption));
    grid->addWidget(label(layouts.at(6).caption, m_boxes.at(6)), row, 0);
    grid->addWidget(m_boxes.at(6), row, 1);
    ++row;
    auto *line = new QFrame(this);
    line->setObjectName(Widgets::kSeparator);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, row++, 0, 1, 4);
    for (int i = kLockedFields; i < layouts.size(); ++i) {
        grid->addWidget(label(layouts.at(i).caption, m_boxes.at(i)), row, 0);
        grid->addWidget(m_boxes.at(i), row, 1, 1, 3);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    column->addStretch(1);

    // Right to left: save, edit, exit. The buttons take no focus from a click, so pressing one
    // leaves the field being typed in where it is.
    auto makeButton = [this](const QString &name, const QString &caption) {
        return makeCommandButton(this, name, caption, QSize(100, 32));
    };
    m_saveButton = makeButton(Widgets::kSave, QStringLiteral(" F2 ثبت "));
    m_editButton = makeButton(Widgets::kEdit, QStringLiteral("F6 ويرايش"));
    m_closeButton = makeButton(Widgets::kClose, QStringLiteral("Esc خروج"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveAndClose(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { unlockForEdit(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeWithoutSaving(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_closeButton);
    column->addLayout(buttons);

    // Window-wide keys; Esc is the dialog's own reject(). The edit button's caption names F6, so F6 edits.
    auto addKey = [this](const QString &name, const QKeySequence &key, auto run) {
        auto *action = new QAction(this);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
    };
    addKey(QStringLiteral("KeyF2"), Qt::Key_F2, [this] { saveAndClose(); });
    addKey(QStringLiteral("KeyF6"), Qt::Key_F6, [this] { unlockForEdit(); });
}

QLineEdit *FixedInformationWindow::fieldBox(const QString &column) const
{
    const int index = m_columns.indexOf(column);
    return index < 0 ? nullptr : m_boxes.at(index);
}

bool FixedInformationWindow::accountsLocked() const
{
    return !m_boxes.first()->isEnabled();
}

void FixedInformationWindow::setAccountsLocked(bool locked)
{
    for (int i = 0; i < kLockedFields; ++i)
        m_boxes.at(i)->setEnabled(!locked);
}

void FixedInformationWindow::showModal()
{
    prepareSnapshot();
    bringUpModal(this);
}

void FixedInformationWindow::prepareSnapshot()
{
    runGuarded(m_context.messages(), [this] { showSteps(); });
}

void FixedInformationWindow::showSteps()
{
    setAccountsLocked(true);
    // Each showing starts from the file; anything typed and left with Esc is gone.
    m_fixedInformation->close();
    loadBoxes();
    m_fixedInformation->open();
    loadBoxes();
    m_boxes.at(kLockedFields)->setFocus();
}

void FixedInformationWindow::loadBoxes()
{
    const bool hasRow = m_fixedInformation->isOpen() && m_fixedInformation->currentRow() >= 0;
    for (int i = 0; i < m_boxes.size(); ++i) {
        m_boxes.at(i)->setText(hasRow ? m_fixedInformation->text(m_columns.at(i)) : QString());
        m_boxes.at(i)->setModified(false);
    }
}

void FixedInformationWindow::typed()
{
    // On an empty table typing starts the row.
    if (m_fixedInformation->isOpen() && m_fixedInformation->state() == Dataset::State::Browse)
        runGuarded(m_context.messages(), [this] { m_fixedInformation->edit(); });
}

bool FixedInformationWindow::writeBox(QLineEdit *box)
{
    if (!box->isModified() || !m_fixedInformation->isOpen())
        return true;
    const QString column = m_columns.at(m_boxes.indexOf(box));
    m_writing = true;
    const bool written = runGuarded(m_context.messages(), [&] {
        m_fixedInformation->edit();
        m_fixedInformation->setValue(column, box->text());
        box->setModified(false);
    });
    m_writing = false;
    if (!written)
        box->setFocus(); // the refused text stays in its field, to be put right
    return written;
}

bool FixedInformationWindow::writeBoxes()
{
    for (QLineEdit *box : std::as_const(m_boxes))
        if (!writeBox(box))
            return false;
    return true;
}

void FixedInformationWindow::unlockForEdit()
{
    setAccountsLocked(false);
    m_context.waitDialog()->popup();
    m_boxes.first()->setFocus();
}

void FixedInformationWindow::saveAndClose()
{
    if (!m_fixedInformation->isOpen())
        return;
    if (!runGuarded(m_context.messages(), [this] { m_fixedInformation->edit(); }))
        return;
    // The fields' text goes into the row first: a year the row refuses keeps the window open with
    // the focus in the year field and the row in edit.
    if (!writeBoxes())
        return;
    setAccountsLocked(true);
    m_context.waitDialog()->popup();
    // Leaving the row writes it when it changed (inserting the row of an empty table) and drops an
    // unchanged edit, so a save without changes writes nothing.
    if (!runGuarded(m_context.messages(), [this] { m_fixedInformation->next(); }))
        return;
    m_fixedInformation->close();
    done(QDialog::Accepted);
}

void FixedInformationWindow::closeWithoutSaving()
{
    for (QLineEdit *box : std::as_const(m_boxes))
        box->setModified(false);
    m_fixedInformation->close(); // drops the edit
    done(QDialog::Rejected);
}

void FixedInformationWindow::reject()
{
    closeWithoutSaving();
}

bool FixedInformationWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusOut && !m_writing && m_boxes.contains(box)) {
        // Leaving a field takes its text into the row, as a bound field does; switching windows does not.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            writeBox(box);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vajh
