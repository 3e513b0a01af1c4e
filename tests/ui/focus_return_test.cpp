#include "reports/report_layout.h"
#include "ui/dialog_messages.h"
#include "ui/reports/report_preview.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace vajh;

// A dialog over a window (the folder chooser, a report preview) gives the focus back to the window and
// the control the clerk was typing in when it closes, as no window manager (or not every one) does.
class FocusReturnTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void focusComesBack_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("folder chooser") << "folder chooser";
        QTest::newRow("report preview") << "report preview";
    }

    void focusComesBack()
    {
        QFETCH(QString, dialog);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        column->addWidget(first);
        column->addWidget(second);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        second->setFocus();
        QVERIFY(second->hasFocus());

        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *shown = QApplication::activeModalWidget();
            opened = shown && shown != &window;
            if (shown)
                shown->close();
        });
        if (dialog == "folder chooser") {
            QTemporaryDir folder;
            DialogMessages(&window).chooseFolder(QStringLiteral("پوشه"), QStringLiteral("پوشه را انتخاب کنيد"), folder.path());
        } else {
            ReportPreview::run(PreparedReport{}, ReportPreview::Navigate, QString(), &window);
        }
        QVERIFY(opened);
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), second);
    }
};

QTEST_MAIN(FocusReturnTest)
#include "focus_return_test.moc"
