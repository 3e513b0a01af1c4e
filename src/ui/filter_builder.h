#pragma once

#include <QString>

namespace vajh {

// Builds a filter expression one condition at a time, joined by " and ". A condition on typed text
// is added only when the text is not empty, and the text enters only quoted or as a contains
// pattern, so whatever the clerk types stays one value inside its condition.
class FilterBuilder
{
public:
    // A fixed condition, written as it is.
    FilterBuilder &add(const QString &condition);
    // `fragment` followed by the typed text as one quoted value ('text').
    FilterBuilder &addQuoted(const QString &fragment, const QString &typed);
    // `fragment` followed by the typed text as a contains pattern ('*text*').
    FilterBuilder &addContains(const QString &fragment, const QString &typed);

    // The expression; empty when no condition was added (every row passes).
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace vajh
