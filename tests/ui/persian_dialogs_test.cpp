#include "app/startup.h"
#include "ui/dialog_messages.h"
#include "ui/qt_translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vajh;

namespace {

const QString kQtTranslation = QStringLiteral("qtbase_fa.qm");

// True when the text has a Persian letter and no Latin one: what a clerk without English reads.
bool isPersianOnly(QString text)
{
    text.remove(QLatin1Char('&'));
    bool persian = false;
    for (const QChar ch : text) {
        if (ch.isLetter() && ch.script() == QChar::Script_Latin)
            return false;
        persian = persian || ch.script() == QChar::Script_Arabic;
    }
    return persian;
}

QStringList buttonTexts(const QWidget *dialog)
{
    QStringList texts;
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(dialog) && !button->text().isEmpty())
            texts.append(button->text());
    return texts;
}

} // namespace

// The dialogs that are Qt's own, and the program's folder chooser, speak Persian.
class PersianDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Startup::setUpApplication(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    }

    // Qt's translation is looked for beside the program first (where the Windows build ships it),
    // then in Qt's own folder.
    void qtsTranslationIsFoundBesideTheProgramFirst_data()
    {
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<bool>("inQtsFolder");
        QTest::addColumn<int>("found"); // index of the folder used, -1 for none
        QTest::newRow("beside the program") << true << true << 0;
        QTest::newRow("only in Qt's folder") << false << true << 1;
        QTest::newRow("nowhere") << false << false << -1;
    }

    void qtsTranslationIsFoundBesideTheProgramFirst()
    {
        QFETCH(bool, besideProgram);
        QFETCH(bool, inQtsFolder);
        QFETCH(int, found);
#ifdef Q_OS_WIN
        // The build puts it beside the programs and the tests, as the package does.
        const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(kQtTranslation);
#else
        const QString installed = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(kQtTranslation);
#endif
        QVERIFY2(QFile::exists(installed), "Debian's qt6-translations-l10n is not installed");
        QTemporaryDir program;
        QTemporaryDir qt;
        if (besideProgram)
            QVERIFY(QFile::copy(installed, program.filePath(kQtTranslation)));
        if (inQtsFolder)
            QVERIFY(QFile::copy(installed, qt.filePath(kQtTranslation)));
        const QStringList folders{program.path(), qt.path()};
        const QString used = QtTranslation::install(*QCoreApplication::instance(), folders);
        QCOMPARE(used, found < 0 ? QString() : QDir(folders.at(found)).filePath(kQtTranslation));
        QCOMPARE(QtTranslation::folders().constFirst(), QCoreApplication::applicationDirPath());
    }

    // The move-in question and every Yes/No box: Persian buttons.
    void messageBoxButtonsArePersian()
    {
        DialogMessages dialogs;
        QStringList texts;
        QTimer::singleShot(0, this, [&texts] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            texts = buttonTexts(box);
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!dialogs.question(QStringLiteral("داده‌های برنامه قبلی منتقل شود؟")));
        QCOMPARE(texts.size(), 2);
        for (const QString &text : std::as_const(texts))
            QVERIFY2(isPersianOnly(text), qPrintable(text));
    }

    // The menu of an edit box (undo, cut, copy, paste, select all).
    void editBoxMenusArePersian()
    {
        QLineEdit box(QStringLiteral("متن"));
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        int named = 0;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
            QVERIFY2(isPersianOnly(text), qPrintable(text));
            ++named;
        }
        QVERIFY(named >= 5);
    }

    void thePrintDialogIsPersian()
    {
#ifdef Q_OS_WIN
        QSKIP("Qt's print dialog is Windows' own there, in the language of the clerk's Windows");
#endif
        QPrinter printer;
        QPrintDialog dialog(&printer);
        QStringList texts;
        QTimer::singleShot(0, this, [&] {
            texts = buttonTexts(&dialog);
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(!texts.isEmpty());
        int persian = 0;
        for (const QString &text : std::as_const(texts))
            persian += isPersianOnly(text) ? 1 : 0;
        // Every button Qt words itself, the print and cancel buttons among them.
        QVERIFY2(persian >= 2 && persian * 2 >= texts.size(), qPrintable(texts.join(" | ")));
    }
};

QTEST_MAIN(PersianDialogsTest)
#include "persian_dialogs_test.moc"
