#pragma once

#include <QStringView>

namespace vajh {

// Persian ordering of texts (پ after ب, چ after ج, ژ after ز, گ after ک), case ignored; digits
// compare as characters, so "10" < "100" < "9".
int compareText(QStringView a, QStringView b);

} // namespace vajh
