#pragma once

#include "app/app_context.h"
#include "data/clock.h"
#include "data/messages.h"
#include "data/settings.h"
#include "support/test_store.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace vajh::test {

// A store made for the test, scripted messages, a fixed clock and settings in a temporary folder.
struct WindowFixture
{
    TestStore store;
    QTemporaryDir dir;
    ScriptedMessages messages;
    Clock clock;
    Settings settings{dir.filePath(QStringLiteral("vajh.ini"))};
    AppContext context{settings, messages, clock};

    WindowFixture()
    {
        clock.setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        context.setQuitHandler([] {});
    }
};

// Types text as key presses, one character at a time (Persian letters included).
inline void typeInto(QWidget *box, const QString &text)
{
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

inline void clearAndType(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeInto(box, text);
}

} // namespace vajh::test
