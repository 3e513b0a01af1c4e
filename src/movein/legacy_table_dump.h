#pragma once

#include "movein/legacy_table_reader.h"

#include <QByteArray>

#include <memory>

class QIODevice;

namespace vajh {

// Every table of an old program's file as one stream of bytes: what the process that reads the
// file hands to the program (see IsolatedMdbReader). Names, column types, null values and empty
// texts come through exactly.
namespace LegacyTableDump {

// Writes every table of `reader` to `out`, table by table. Throws DataError when the reader does;
// the stream then has no end mark, so it is never taken for a whole one.
void write(LegacyTableReader &reader, QIODevice &out);

// A reader over a whole stream held in memory. Throws DataError (in Persian) when the stream is cut
// short or is not one.
std::unique_ptr<LegacyTableReader> read(const QByteArray &bytes);

} // namespace LegacyTableDump
} // namespace vajh
