#pragma once

#include "command.h"

namespace vajh::cli {

// today: the two date texts of the process clock.
class TodayCommand : public Command
{
public:
    TodayCommand();
    bool worksOnStore() const override { return false; }

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
