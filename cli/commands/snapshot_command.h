#pragma once

#include "command.h"

class QDir;
class QWidget;

namespace vajh::cli {

// snapshot: pictures of every window built so far, drawn offscreen on the store in the working folder.
class SnapshotCommand : public Command
{
public:
    SnapshotCommand();
    bool needsGui() const override { return true; }

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;

private:
    // Lets layouts, pending paints and the start window's probe finish before the picture is taken.
    static void settle(QWidget *window);
    // Draws the dialogs every window shares into `dir`; false after saying why.
    static bool saveSharedDialogs(const QDir &dir, QTextStream &out, QTextStream &err);
    // Writes the window's picture to `file` whole or not at all; false after saying why.
    // Presses a button of a window whose next state is pictured too, and draws that state.
    static bool saveAfterPress(QWidget *window, const QDir &dir, QTextStream &out, QTextStream &err);
    static bool savePicture(QWidget *window, const QString &file, QTextStream &err);
};

} // namespace vajh::cli
