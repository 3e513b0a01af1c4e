#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace vajh::test {

// The descendant of `parent` with this objectName. Tests reach a window's widgets only this way,
// by the names the clerk's documentation uses, never through the window's members. A missing name
// is a broken test, so it stops the run with the name rather than crashing later.
template <class T = QWidget>
T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qFatal("no child named %s under %s", qPrintable(name), qPrintable(parent->objectName()));
    return found;
}

} // namespace vajh::test
