#pragma once

#include "command.h"

namespace vajh::cli {

// render: lays out one printed document from the store and writes it as PDF or as a workbook.
class RenderCommand : public Command
{
public:
    RenderCommand();
    bool needsGui() const override { return true; }

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
