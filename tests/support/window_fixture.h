#pragma once

#include "support/test_store.h"
#include "support/test_context.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

namespace vajh::test {

// A store made for the test and the context a window test needs.
struct WindowFixture
{
    TestStore store;
    TestContext shared;
    ScriptedMessages &messages = shared.messages;
    AppContext &context = shared.context;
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
