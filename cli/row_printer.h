#pragma once

#include <QTextStream>

namespace vajh {
class Dataset;
}

namespace vajh::cli {

// Prints the dataset's field names, then its shown rows, tab-separated, one line each.
void printRows(Dataset &dataset, QTextStream &out);

} // namespace vajh::cli
