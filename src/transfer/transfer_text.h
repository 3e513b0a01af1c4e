#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vajh {

// The Arabic comma that parts the fields of a line of the plain transfer text.
extern const QString kTransferFieldSeparator;

QString joinTransferFields(const QStringList &fields);

// Windows-1256 has neither the Persian yeh nor Persian digits; sending them as the substitute
// character would spoil nearly every title. The Arabic yeh and ASCII digits read the same to the
// treasury's side. Everything else is left as it is.
QString foldForWindows1256(QString text);

// The plain transfer text: every line followed by CR LF, in Windows-1256 without a byte-order mark.
// What the code page still cannot hold after folding becomes "?", the code page's substitute.
QByteArray encodeTransferText(const QStringList &lines);

} // namespace vajh
