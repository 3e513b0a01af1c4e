#pragma once

namespace vajh {

// A window that can put itself into the state its picture shows: the guide's pictures and
// `vajh-tool snapshot` draw every window of the run in its usual state, with rows loaded.
class PicturedWindow
{
public:
    virtual ~PicturedWindow() = default;

    // Runs the steps of a showing that the picture needs, without showing the window.
    virtual void prepareSnapshot() = 0;

    // A window with an export panel is pictured a second time with the panel shown.
    virtual bool hasExportPanel() const { return false; }
    virtual void showExportPanel() {}
};

} // namespace vajh
