#include "data/store/column_store.h"

#include "data/services/data_error.h"
#include "data/store/text_fold.h"
#include "data/store/utf8_text.h"

#include <QHash>
#include <QStringDecoder>

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace vajh {

// Texts live in blocks that never move, so a view of one stays valid while the store lives. A
// handle holds the block (upper 12 bits) and the offset in it (lower 20 bits); each text is
// preceded by two UTF-16 units: its length in 30 bits and a two-bit mark kept with it (what folding
// changes in it, told once when the text is kept, so a shared text is told once too). Blocks grow
// from 1K to 1M units, so a one-row table costs little and a large one few allocations; a text
// longer than a block gets a block of its own.
class ColumnStore::Arena
{
public:
    static constexpr quint32 kNull = 0xFFFFFFFFu;
    static constexpr qsizetype kMaxText = (qsizetype(1) << 30) - 1; // the store's own limit is below

    // Room for a text of up to `size` units; the text is written there, then kept or dropped.
    char16_t *reserve(qsizetype size)
    {
        if (size > kMaxText)
            throw DataError(QStringLiteral("A text of the dataset is longer than it can keep in memory"));
        const qsizetype need = size + kHeader;
        if (m_blocks.empty() || m_used + need > m_sizes.back()) {
            if (m_blocks.size() >= kMaxBlocks)
                throw DataError(QStringLiteral("The dataset holds more text than it can keep in memory"));
            const qsizetype grown = std::min<qsizetype>(kFirstBlock << std::min<size_t>(m_blocks.size(), 10), kOffsetLimit);
            const qsizetype blockSize = std::max(grown, need);
            m_blocks.push_back(allocate(blockSize));
            m_sizes.push_back(blockSize);
            m_used = 0;
        }
        return m_blocks.back().get() + m_used + kHeader;
    }

    quint32 keep(qsizetype size, quint8 mark = 0)
    {
        Q_ASSERT(size <= kMaxText && mark < 4);
        char16_t *at = m_blocks.back().get() + m_used;
        at[0] = char16_t(size & 0xFFFF);
        at[1] = char16_t((quint64(size) >> 16) | (quint64(mark) << 14));
        const quint32 handle = quint32((m_blocks.size() - 1) << kOffsetBits) | quint32(m_used);
        m_used += size + kHeader;
        if (m_sizes.back() > kOffsetLimit)
            m_used = m_sizes.back(); // an oversized block holds its one text only
        return handle;
    }

    QStringView view(quint32 handle) const
    {
        const char16_t *at = start(handle);
        const qsizetype size = qsizetype(at[0]) | (qsizetype(at[1] & 0x3FFF) << 16);
        return QStringView(at + kHeader, size);
    }

    quint8 mark(quint32 handle) const { return quint8(start(handle)[1] >> 14); }

private:
    const char16_t *start(quint32 handle) const
    {
        return m_blocks[handle >> kOffsetBits].get() + (handle & (kOffsetLimit - 1));
    }

    // Blocks come from the aligned form of operator new: the same aligned_alloc on Linux, and
    // on Windows the C library's aligned allocation, which must be freed by its own call.
    struct Free
    {
        std::align_val_t alignment;
        void operator()(char16_t *block) const { ::operator delete[](block, alignment); }
    };
    using Block = std::unique_ptr<char16_t[], Free>;

    // Large blocks are asked for in huge pages where the system gives them on request: a table of
    // many rows then takes a few page faults instead of one per 4 KiB.
    static Block allocate(qsizetype units)
    {
        constexpr size_t huge = size_t(2) << 20;
        const size_t bytes = size_t(units) * sizeof(char16_t);
        const auto alignment = std::align_val_t(bytes >= huge ? huge : 64);
        auto *block = static_cast<char16_t *>(::operator new[](bytes, alignment));
#ifdef Q_OS_LINUX
        if (size_t(alignment) == huge)
            madvise(block, bytes, MADV_HUGEPAGE);
#endif
        return Block(block, Free {alignment});
    }

    static constexpr int kOffsetBits = 20;
    static constexpr qsizetype kOffsetLimit = qsizetype(1) << kOffsetBits;
    static constexpr qsizetype kFirstBlock = 1024;
    static constexpr size_t kMaxBlocks = size_t(1) << (32 - kOffsetBits);
    static constexpr qsizetype kHeader = 2;

    std::vector<Block> m_blocks;
    std::vector<qsizetype> m_sizes;
    qsizetype m_used = 0;
};

namespace {

// A growing array of plain values in one block that grows with realloc. The C library moves a large
// block by remapping its pages, so growing copies nothing and touches no memory the values do not
// fill; a vector's doubling copies every value again and holds both blocks at its peak.
template <typename T>
class PlainArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PlainArray() = default;
    ~PlainArray() { std::free(m_data); }
    PlainArray(PlainArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    PlainArray &operator=(PlainArray &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }

    size_t size() const { return m_size; }
    T operator[](size_t i) const { return m_data[i]; }
    T &operator[](size_t i) { return m_data[i]; }

    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow();
        m_data[m_size++] = value;
    }

    void erase(size_t i)
    {
        std::memmove(m_data + i, m_data + i + 1, (m_size - i - 1) * sizeof(T));
        --m_size;
    }

private:
    void grow()
    {
        const size_t capacity = m_capacity == 0 ? 16 : m_capacity * 2;
        void *grown = std::realloc(m_data, capacity * sizeof(T));
        if (!grown)
            throw std::bad_alloc();
        m_data = static_cast<T *>(grown);
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace

struct ColumnStore::Column
{
    FieldType type = FieldType::Text;
    PlainArray<qlonglong> numbers; // numeric columns
    PlainArray<quint32> texts;     // text columns: arena handles
    // Numeric columns: a null's row is set here. Rows past its end are not null, so a column
    // without nulls keeps none.
    std::vector<bool> nulls;

    bool isNullNumber(size_t row) const { return row < nulls.size() && nulls[row]; }
    void setNullNumber(size_t row, bool isNull)
    {
        if (row >= nulls.size()) {
            if (!isNull)
                return;
            nulls.resize(row + 1);
        }
        nulls[row] = isNull;
    }

    // Equal texts are kept once while a column proves repetitive (few distinct values).
    std::unique_ptr<QHash<QStringView, quint32>> shared = std::make_unique<QHash<QStringView, quint32>>();
    QHash<QByteArray, quint32> sharedUtf8; // the same texts as the store gave them, found before decoding
    int sharedTries = 0;

    // The folded copy for `like` of the texts folding changes into more units, made row by row as
    // filters ask: a handle for each row copied so far, kNull for the rest.
    std::unique_ptr<Arena> foldedArena;
    std::vector<quint32> folded;

    bool isText() const { return type == FieldType::Text; }
};

namespace {
constexpr int kShareTrial = 1024; // rows after which a column that repeats little stops sharing
constexpr int kShareLimit = 256;  // distinct texts allowed by then
} // namespace

ColumnStore::ColumnStore(const FieldList &fields) : m_arena(std::make_unique<Arena>())
{
    m_columns.resize(size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i)
        m_columns[size_t(i)].type = fields.at(i).type;
}

ColumnStore::~ColumnStore() = default;

int ColumnStore::columnCount() const
{
    return int(m_columns.size());
}
ColumnStore::ColumnStore(ColumnStore &&) noexcept = default;
ColumnStore &ColumnStore::operator=(ColumnStore &&) noexcept = default;

// ---------------------------------------------------------------------------------------------
// Reading

bool ColumnStore::isNull(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    return c.isText() ? c.texts[size_t(row)] == Arena::kNull : c.isNullNumber(size_t(row));
}

qlonglong ColumnStore::number(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    return c.isText() ? text(row, column).toLongLong() : c.numbers[size_t(row)];
}

QStringView ColumnStore::text(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    if (!c.isText() || c.texts[size_t(row)] == Arena::kNull)
        return {};
    return m_arena->view(c.texts[size_t(row)]);
}

QVariant ColumnStore::value(int row, int column) const
{
    if (isNull(row, column))
        return {};
    switch (m_columns[size_t(column)].type) {
    case FieldType::Integer: return int(number(row, column));
    case FieldType::AutoNumber:
    case FieldType::Amount: return number(row, column);
    case FieldType::Text: return text(row, column).toString();
    }
    return {};
}

void ColumnStore::cells(int row, std::span<Cell> cells) const
{
    Q_ASSERT(cells.size() >= m_columns.size());
    for (size_t column = 0; column < m_columns.size(); ++column) {
        const Column &c = m_columns[column];
        Cell &cell = cells[column];
        if (c.isText()) {
            const quint32 handle = c.texts[size_t(row)];
            cell.isNull = handle == Arena::kNull;
            cell.number = 0;
            cell.text = cell.isNull ? QStringView() : m_arena->view(handle);
        } else {
            cell.isNull = c.isNullNumber(size_t(row));
            cell.number = c.numbers[size_t(row)];
            cell.text = {};
        }
    }
}

QVector<QVariant> ColumnStore::rowValues(int row) const
{
    QVector<QVariant> values;
    values.reserve(columnCount());
    for (int column = 0; column < columnCount(); ++column)
        values.append(value(row, column));
    return values;
}

// Most texts are read as they stand, as what they fold to: what folding changes in each was told
// when it was kept, while it was at hand. Only texts that fold into more units (rare: a ligature,
// a German sharp s, anything beyond the basic plane) get a folded copy, made as a filter first
// asks for it.
using Reading = TextMatch::FoldedText::Reading;

TextMatch::FoldedText ColumnStore::folded(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    const quint32 handle = c.texts[size_t(row)];
    if (handle == Arena::kNull)
        return {};
    switch (TextMatch::FoldChange(m_arena->mark(handle))) {
    case TextMatch::FoldChange::None: return {m_arena->view(handle), Reading::Folded};
    case TextMatch::FoldChange::NonJoinersOnly: return {m_arena->view(handle), Reading::NonJoinersAsBlanks};
    case TextMatch::FoldChange::UnitByUnit: return {m_arena->view(handle), Reading::FoldEachUnit};
    case TextMatch::FoldChange::Whole: break;
    }
    return {foldedCopy(const_cast<Column &>(c), row), Reading::Folded};
}

QStringView ColumnStore::foldedCopy(Column &c, int row) const
{
    if (c.folded.empty()) {
        c.foldedArena = std::make_unique<Arena>();
        c.folded.assign(size_t(m_rowCount), Arena::kNull);
    }
    quint32 &copy = c.folded[size_t(row)];
    if (copy == Arena::kNull) {
        const QString foldedText = TextMatch::fold(m_arena->view(c.texts[size_t(row)]));
        char16_t *to = c.foldedArena->reserve(foldedText.size());
        std::memcpy(to, foldedText.utf16(), size_t(foldedText.size()) * sizeof(char16_t));
        copy = c.foldedArena->keep(foldedText.size());
    }
    return c.foldedArena->view(copy);
}

// ---------------------------------------------------------------------------------------------
// Filling

quint32 ColumnStore::storeText(Column &column, QStringView text, bool share)
{
    char16_t *to = m_arena->reserve(text.size());
    if (!text.isEmpty()) // a null text has no buffer to copy from
        std::memcpy(to, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return keepWritten(column, to, text.size(), share);
}

// Keeps a text just written into the arena's reserved room, or, when the column already holds an
// equal one, uses that and leaves the room to the next text.
quint32 ColumnStore::keepWritten(Column &column, const char16_t *written, qsizetype size, bool share)
{
    const QStringView text(written, size);
    if (share && column.shared) {
        if (const auto found = column.shared->constFind(text); found != column.shared->cend())
            return found.value();
    }
    const quint32 handle = m_arena->keep(size, quint8(TextMatch::foldChange(text)));
    if (!share || !column.shared)
        return handle;
    column.shared->insert(m_arena->view(handle), handle);
    if (++column.sharedTries >= kShareTrial && column.shared->size() > kShareLimit) {
        column.shared.reset();
        column.sharedUtf8 = {};
    }
    return handle;
}

void ColumnStore::addNull(int column)
{
    Column &c = m_columns[size_t(column)];
    if (c.isText()) {
        c.texts.push_back(Arena::kNull);
    } else {
        c.setNullNumber(c.numbers.size(), true);
        c.numbers.push_back(0);
    }
}

void ColumnStore::addNumber(int column, qlonglong number)
{
    m_columns[size_t(column)].numbers.push_back(number);
}

void ColumnStore::addUtf8(int column, QByteArrayView utf8)
{
    Column &c = m_columns[size_t(column)];
    if (c.shared) {
        const auto found = c.sharedUtf8.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
        if (found != c.sharedUtf8.cend()) {
            c.texts.push_back(found.value());
            return;
        }
    }
    // Decoded straight into the arena: UTF-8 never takes fewer bytes than UTF-16 units.
    char16_t *to = m_arena->reserve(utf8.size());
    qsizetype size = Utf8Text::decodeCommon(utf8, to);
    if (size < 0) {
        // Stateless: a sequence cut off at the end becomes a replacement character, not nothing.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        size = decoder.appendToBuffer(reinterpret_cast<QChar *>(to), utf8) - reinterpret_cast<QChar *>(to);
    }
    const quint32 handle = keepWritten(c, to, size, true);
    c.texts.push_back(handle);
    if (c.shared)
        c.sharedUtf8.insert(utf8.toByteArray(), handle);
}

void ColumnStore::addText(int column, QStringView text)
{
    Column &c = m_columns[size_t(column)];
    c.texts.push_back(storeText(c, text, true));
}

void ColumnStore::appendNullRow()
{
    for (int column = 0; column < columnCount(); ++column)
        addNull(column);
    finishRow();
    for (Column &c : m_columns)
        changed(c);
}

void ColumnStore::appendRowFrom(const ColumnStore &other, int row)
{
    for (int column = 0; column < columnCount(); ++column) {
        if (other.isNull(row, column))
            addNull(column);
        else if (m_columns[size_t(column)].isText())
            addText(column, other.text(row, column));
        else
            addNumber(column, other.number(row, column));
    }
    finishRow();
}

void ColumnStore::removeRow(int row)
{
    for (Column &c : m_columns) {
        if (c.isText()) {
            c.texts.erase(size_t(row));
        } else {
            c.numbers.erase(size_t(row));
            if (size_t(row) < c.nulls.size())
                c.nulls.erase(c.nulls.begin() + row);
        }
        changed(c);
    }
    --m_rowCount;
}

void ColumnStore::setValue(int row, int column, const QVariant &typed)
{
    Column &c = m_columns[size_t(column)];
    if (c.isText()) {
        c.texts[size_t(row)] = typed.isNull() ? Arena::kNull : storeText(c, typed.toString(), false);
    } else {
        c.setNullNumber(size_t(row), typed.isNull());
        c.numbers[size_t(row)] = typed.isNull() ? 0 : typed.toLongLong();
    }
    changed(c);
}

void ColumnStore::setRow(int row, const QVector<QVariant> &typed)
{
    for (int column = 0; column < columnCount(); ++column)
        setValue(row, column, typed.at(column));
}

void ColumnStore::changed(Column &column)
{
    column.foldedArena.reset();
    column.folded.clear();
    column.folded.shrink_to_fit();
}

} // namespace vajh
