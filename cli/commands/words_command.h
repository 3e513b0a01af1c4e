#pragma once

#include "command.h"

namespace vajh::cli {

// words: prints an amount in Persian words, as the request letter writes it.
class WordsCommand : public Command
{
public:
    WordsCommand();
    bool worksOnStore() const override { return false; }

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
