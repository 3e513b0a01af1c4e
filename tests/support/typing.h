#pragma once

#include <QLineEdit>
#include <QtTest>

namespace vajh::test {

// Types text key by key, as the clerk does (QTest::keyClicks aborts on Persian letters).
inline void typeText(QWidget *box, const QString &text)
{
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Empties a box with the keys (select all, Delete), then types the text.
inline void clearAndType(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

// Focuses a box and replaces its text by typing.
inline void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    clearAndType(box, text);
}

} // namespace vajh::test
