// Posts, edits and deletes projects through Dataset until it is killed, and says on standard output
// what it is about to do ("B ...") and when each write has come back ("C"). crash_loop.py kills it
// at random moments and checks the store against what it said.
//
//   crash_loop STORE SEED [OPERATIONS]    (OPERATIONS 0: create the store when missing, then stop)

#include "data/services/data_error.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "data/store/store_schema.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <random>
#include <unistd.h>
#include <vector>

using namespace vajh;

namespace {

// One whole line per call, unbuffered, so a kill never leaves a line that claims too much.
void say(const QStringList &fields)
{
    const QByteArray line = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
    qsizetype written = 0;
    while (written < line.size()) {
        // Writes straight to the descriptor rather than through stdio, so nothing sits in a buffer
        // when the process is killed; the loop resumes after a partial write.
        const ssize_t n = ::write(STDOUT_FILENO, line.constData() + written, size_t(line.size() - written));
        // An error or a zero-byte write ends the attempt and the rest of the line is dropped.
        if (n <= 0)
            return;
        written += n;
    }
}

// Keeps one open Dataset over list_tarh and a copy of its keys, so edits and deletes pick rows
// that exist.
class Loop
{
public:
    // Loads the keys already in the store, so a run continues over the rows that earlier, killed
    // runs left behind.
    explicit Loop(quint64 seed) : m_seed(seed), m_random(seed)
    {
        m_projects.setTable(QStringLiteral("list_tarh"),
                            {QStringLiteral("ID"), QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh"), QStringLiteral("jazb")});
        m_projects.open();
        for (m_projects.first(); !m_projects.eof(); m_projects.next())
            m_keys.push_back(m_projects.text(QStringLiteral("cod_tarh")));
    }

    void step()
    {
        const int roll = int(m_random() % 10);
        const bool crowded = m_keys.size() > 200;
        // Below 5 keys it always inserts; above 200 it always removes; otherwise a roll of 0–4
        // inserts, 5–7 changes and 8–9 removes. For example, 50 keys and a roll of 6 give
        // change().
        if (m_keys.size() < 5 || (!crowded && roll < 5))
            insert();
        else if (roll < 8 && !crowded)
            change();
        else
            remove();
    }

private:
    // The title holds a quote and the seed, so quoting and which run wrote the row are both
    // exercised.
    QString title() { return QStringLiteral("طرح '%1' %2").arg(m_random() % 100000).arg(m_seed); }
    // Taking the value modulo 10^18 keeps it to at most 18 digits, within qlonglong.
    QString amount() { return QString::number(qlonglong(m_random() % 1000000000000000000ULL)); }
    // step() only reaches here with at least 5 keys, so the modulo never divides by zero.
    QString pickKey() { return m_keys.at(size_t(m_random() % m_keys.size())); }

    void insert()
    {
        const QString key = QStringLiteral("k%1-%2").arg(m_seed).arg(m_next++);
        const QString t = title(), a = amount();
        // "B" goes out before the write and "C" only after post() returns; a kill between them
        // leaves the write's outcome open to the checker.
        say({QStringLiteral("B"), QStringLiteral("I"), key, t, a});
        m_projects.append();
        m_projects.setValue(QStringLiteral("cod_tarh"), key);
        m_projects.setValue(QStringLiteral("onvan_tarh"), t);
        m_projects.setValue(QStringLiteral("jazb"), a);
        m_projects.post();
        say({QStringLiteral("C")});
        m_keys.push_back(key);
    }

    void change()
    {
        const QString key = pickKey(), t = title(), a = amount();
        // A key the store no longer has throws DataError, which main reports with exit code 1.
        if (!m_projects.locate(QStringLiteral("cod_tarh"), key))
            throw DataError(QStringLiteral("row %1 is gone").arg(key));
        say({QStringLiteral("B"), QStringLiteral("E"), key, t, a});
        m_projects.edit();
        m_projects.setValue(QStringLiteral("onvan_tarh"), t);
        m_projects.setValue(QStringLiteral("jazb"), a);
        m_projects.post();
        say({QStringLiteral("C")});
    }

    void remove()
    {
        const QString key = pickKey();
        if (!m_projects.locate(QStringLiteral("cod_tarh"), key))
            throw DataError(QStringLiteral("row %1 is gone").arg(key));
        say({QStringLiteral("B"), QStringLiteral("D"), key});
        m_projects.remove();
        say({QStringLiteral("C")});
        std::erase(m_keys, key);
    }

    quint64 m_seed;
    std::mt19937_64 m_random;
    Dataset m_projects;
    std::vector<QString> m_keys;
    int m_next = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("usage: crash_loop STORE SEED [OPERATIONS]\n", stderr);
        return 2;
    }
    const quint64 seed = args.at(2).toULongLong();
    // Without a count the value is -1 and the loop below runs until the process is killed.
    const long long operations = args.size() > 3 ? args.at(3).toLongLong() : -1;
    try {
        Connection::setStorePath(args.at(1));
        // The store is created before the count is checked, so a count of 0 only creates it and
        // returns.
        StoreSchema::createIfMissing(args.at(1), StoreSchema::kFirstYear);
        if (operations == 0)
            return 0;
        Loop loop(seed);
        for (long long done = 0; operations < 0 || done < operations; ++done)
            loop.step();
    } catch (const DataError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
