#pragma once

#include <QList>
#include <QString>

namespace vajh {

// The twenty credit sources that the credit source register writes anew on every showing, in the
// order they are written. Titles are kept exactly, trailing blanks included.
struct CreditSource
{
    int code;
    QString title;
};

const QList<CreditSource> &fixedCreditSources();

} // namespace vajh
