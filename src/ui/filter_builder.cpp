/*
 * Joins filter conditions with " and " in the order they are added, and skips any condition whose
 * typed text is empty.
 */
#include "ui/filter_builder.h"

#include "data/store/filter_expression.h"

namespace vajh {

FilterBuilder &FilterBuilder::add(const QString &condition)
{
    // The first condition gets no leading " and ".
    if (!m_text.isEmpty())
        m_text += QStringLiteral(" and ");
    m_text += condition;
    return *this;
}

FilterBuilder &FilterBuilder::addQuoted(const QString &fragment, const QString &typed)
{
    return typed.isEmpty() ? *this : add(fragment + FilterExpression::quoted(typed));
}

FilterBuilder &FilterBuilder::addContains(const QString &fragment, const QString &typed)
{
    return typed.isEmpty() ? *this : add(fragment + FilterExpression::containsPattern(typed));
}

} // namespace vajh
