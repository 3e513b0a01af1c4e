#pragma once

#include "reports/report_layout.h"

#include <optional>

namespace vajh {

// A prepared report kept as a file beside its PDF copy, so a preview can open it again as it was
// printed, without the data it came from.
namespace PreparedReportFile {

inline constexpr const char *kSuffix = ".vjr";

bool save(const PreparedReport &report, const QString &path, QString *error = nullptr);
// Nothing (and the reason in `error`) for a missing or damaged file.
std::optional<PreparedReport> load(const QString &path, QString *error = nullptr);

} // namespace PreparedReportFile
} // namespace vajh
