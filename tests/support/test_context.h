#pragma once

#include "data/services/clock.h"
#include "data/services/messages.h"
#include "data/services/settings.h"
#include "support/typing.h"
#include "ui/app_context.h"

#include <QTemporaryDir>
#include <QtTest>

namespace vajh::test {

// The context a window test needs: scripted messages, a fixed clock, settings in a temporary folder.
struct TestContext
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    Clock clock;
    Settings settings{dir.filePath(QStringLiteral("vajh.ini"))};
    AppContext context{settings, messages, clock};

    TestContext()
    {
        clock.setFixed(QDateTime(QDate(2026, 12, 12), QTime(14, 35, 7)));
        context.setQuitHandler([] {});
    }
};

// The colour a widget shows at a point, as drawn (styles may paint over the palette's colours).
inline QColor shownColour(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

} // namespace vajh::test
