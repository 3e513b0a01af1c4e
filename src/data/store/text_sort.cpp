#include "data/store/text_sort.h"

#include "data/store/text_collation.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace vajh {

struct TextSort::Item
{
    // 32 bytes, so that the sort moves little: texts longer than kLongest go by the full comparison.
    static constexpr qsizetype kLongest = 0xFFFF;
    TextOrder::Key key;   // the text's weights from the last `from` on
    const char16_t *text; // the whole text
    quint16 size;
    quint16 from; // where the weights after `key` start
    int row;

    QStringView whole() const { return QStringView(text, size); }
    // The item's next key; false when it reaches a character the keys cannot hold.
    bool advance()
    {
        qsizetype next = from;
        key = TextOrder::key(whole(), &next);
        from = quint16(next);
        return !key.reachesComplex();
    }
};

TextSort::TextSort(const ColumnStore &store, int column, Order inOrder, Order after)
    : m_store(store), m_column(column), m_inOrder(std::move(inOrder)), m_after(std::move(after))
{}

void TextSort::sort(QVector<int> &rows) const
{
    if (!sortAsNumbers(rows))
        sortByWeights(rows);
}

// Texts of ASCII digits alone are ordered by the collation as their characters are ("10" before
// "9"), so up to 16 digits pack into one number that sorts as they do: a digit d as d + 1 in four
// bits, the first digit highest, zero after the end. Equal numbers are the same text.
bool TextSort::sortAsNumbers(QVector<int> &rows) const
{
    struct Number
    {
        quint64 key;
        int row;
    };
    std::vector<Number> numbers;
    std::vector<int> nulls;
    numbers.reserve(size_t(rows.size()));
    for (int row : std::as_const(rows)) {
        if (m_store.isNull(row, m_column)) {
            nulls.push_back(row);
            continue;
        }
        const QStringView text = m_store.text(row, m_column);
        if (text.size() > 16)
            return false;
        quint64 key = 0;
        for (const QChar ch : text) {
            const char16_t unit = ch.unicode();
            if (unit < u'0' || unit > u'9')
                return false;
            key = (key << 4) | quint64(unit - u'0' + 1);
        }
        if (!text.isEmpty())
            key <<= 4 * (16 - text.size());
        numbers.push_back({key, row});
    }
    std::sort(nulls.begin(), nulls.end(), m_after);
    std::sort(numbers.begin(), numbers.end(), [this](const Number &a, const Number &b) {
        return a.key != b.key ? a.key < b.key : m_after(a.row, b.row);
    });
    auto to = std::copy(nulls.begin(), nulls.end(), rows.begin());
    for (const Number &number : numbers)
        *to++ = number.row;
    return true;
}

// Rows whose first weights stop at a character the keys cannot hold, texts longer than an item
// reaches, and nulls are ordered by the full comparison; the two orders are then merged.
void TextSort::sortByWeights(QVector<int> &rows) const
{
    static_assert(sizeof(Item) == 32);
    std::vector<Item> keyed;
    std::vector<int> others;
    keyed.reserve(size_t(rows.size()));
    for (int row : std::as_const(rows)) {
        if (m_store.isNull(row, m_column)) {
            others.push_back(row);
            continue;
        }
        const QStringView text = m_store.text(row, m_column);
        Item item{{}, text.utf16(), quint16(text.size()), 0, row};
        if (text.size() <= Item::kLongest && item.advance())
            keyed.push_back(item);
        else
            others.push_back(row);
    }
    refine(keyed.data(), keyed.data() + keyed.size());
    std::sort(others.begin(), others.end(), m_inOrder);
    auto to = rows.begin();
    auto fromKeyed = keyed.cbegin();
    auto fromOthers = others.cbegin();
    while (fromKeyed != keyed.cend() || fromOthers != others.cend()) {
        if (fromOthers == others.cend() || (fromKeyed != keyed.cend() && !m_inOrder(*fromOthers, fromKeyed->row)))
            *to++ = (fromKeyed++)->row;
        else
            *to++ = *fromOthers++;
    }
}

// Sorts the items on their keys, then each run of equal keys on its next keys, and so on. The
// runs wait on a list rather than in nested calls: a long text may take many rounds.
void TextSort::refine(Iterator begin, Iterator end) const
{
    Runs pending{{begin, end}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        // A run of one shared beginning needs no sorting on it, only its next keys.
        if (std::all_of(from + 1, to, [from](const Item &item) { return item.key == from->key; })) {
            if (to - from > 1)
                resolveTies(from, to, pending);
            continue;
        }
        sortByKeys(from, to);
        for (Iterator run = from; run != to;) {
            const Iterator runEnd =
                std::find_if(run + 1, to, [run](const Item &item) { return !(item.key == run->key); });
            if (runEnd - run > 1)
                resolveTies(run, runEnd, pending);
            run = runEnd;
        }
    }
}

// Many items are first put in buckets by their first weight, in place, so that each is then
// sorted within a bucket that fits the processor's caches.
void TextSort::sortByKeys(Iterator begin, Iterator end)
{
    const auto byKey = [](const Item &a, const Item &b) { return a.key < b.key; };
    constexpr qsizetype kBucketsFrom = 1 << 15;
    if (end - begin < kBucketsFrom) {
        std::sort(begin, end, byKey);
        return;
    }
    const auto firstWeight = [](const Item &item) { return size_t(item.key.words[0] >> 48); };
    std::vector<quint32> next(0x10001, 0); // counts, then where each bucket's next item goes
    for (Iterator item = begin; item != end; ++item)
        ++next[firstWeight(*item) + 1];
    std::partial_sum(next.begin(), next.end(), next.begin());
    const std::vector<quint32> bounds = next; // bucket w is [bounds[w], bounds[w + 1])
    for (size_t weight = 0; weight < 0x10000; ++weight) {
        while (next[weight] < bounds[weight + 1]) {
            Item &item = begin[next[weight]];
            const size_t belongs = firstWeight(item);
            if (belongs == weight)
                ++next[weight];
            else
                std::swap(item, begin[next[belongs]++]);
        }
        if (bounds[weight + 1] - bounds[weight] > 1)
            std::sort(begin + bounds[weight], begin + bounds[weight + 1], byKey);
    }
}

// Items with equal keys: the very same text (a title entered many times) goes by `after` without
// reading it further; texts whose weights ended together by the full comparison; the others get
// their next keys and wait in `pending` to be sorted on them.
void TextSort::resolveTies(Iterator begin, Iterator end, Runs &pending) const
{
    const QStringView first = begin->whole();
    // Texts of a run share their weights so far, mostly by the same beginning: two of them that
    // differ are told apart soonest from their ends.
    const auto same = [first](const Item &item) {
        return item.size == first.size() && std::equal(first.rbegin(), first.rend(), item.whole().rbegin());
    };
    if (std::all_of(begin + 1, end, same)) {
        std::sort(begin, end, [this](const Item &a, const Item &b) { return m_after(a.row, b.row); });
        return;
    }
    if (begin->key.reachesEnd()) {
        sortByTexts(begin, end);
        return;
    }
    if (end - begin == 2) {
        // Two texts are compared on from where their keys end, to the first weight that differs.
        const int order = TextOrder::compareWeights(begin->whole(), begin->from, end[-1].whole(), end[-1].from);
        if (order == 0)
            sortByTexts(begin, end);
        else if (order > 0)
            std::swap(begin[0], begin[1]);
        return;
    }
    skipShared(begin, end);
    constexpr int kAhead = 8; // the texts lie apart in memory: ask for them before they are read
    bool keyed = true;
    for (Iterator item = begin; item != end; ++item) {
        if (end - item > kAhead)
            __builtin_prefetch((item + kAhead)->text + (item + kAhead)->from);
        keyed = item->advance() && keyed;
    }
    if (keyed)
        pending.emplace_back(begin, end);
    else
        std::sort(begin, end, [this](const Item &a, const Item &b) { return m_inOrder(a.row, b.row); });
}

// Texts of a run that go on alike for a while (a beginning many titles share) skip what they all
// share at once, rather than eight weights a round: the same units, read each on its own, have the
// same weights.
void TextSort::skipShared(Iterator begin, Iterator end)
{
    constexpr qsizetype kWorthSkipping = TextOrder::Key::kWeights;
    const QStringView first = begin->whole().sliced(begin->from);
    qsizetype shared = first.size();
    for (Iterator item = begin + 1; item != end && shared >= kWorthSkipping; ++item) {
        const QStringView rest = item->whole().sliced(item->from);
        const qsizetype most = std::min(shared, rest.size());
        shared = std::mismatch(first.begin(), first.begin() + most, rest.begin()).first - first.begin();
    }
    if (shared < kWorthSkipping)
        return;
    shared = TextOrder::sharedWeights(first, shared);
    if (shared < kWorthSkipping)
        return;
    for (Iterator item = begin; item != end; ++item)
        item->from += quint16(shared);
}

// Texts with the same weights throughout: the collation's finer levels decide, then `after`.
void TextSort::sortByTexts(Iterator begin, Iterator end) const
{
    std::sort(begin, end, [this](const Item &a, const Item &b) {
        if (a.whole() != b.whole())
            if (const int order = compareText(a.whole(), b.whole()); order != 0)
                return order < 0;
        return m_after(a.row, b.row);
    });
}

} // namespace vajh
