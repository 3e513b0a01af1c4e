// In-process figures of the dataset engine over the stores bench/compare.sh makes: opening
// list_tarh, filter keystrokes in the register's order (and their peer, QString::contains over the
// same titles in memory), one sort by title. Run with VAJH_BENCH_STORES set to the folder holding
// 10000/, 100000/ and 1000000/ (each with its kelbor.db) and realistic/<rows>/ for the realistic
// titles; the argument is the row count.
#include "data/store/connection.h"
#include "data/store/dataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void useStore(int rows, const QString &kind = {})
{
    const QString folder = qEnvironmentVariable("VAJH_BENCH_STORES", QStringLiteral("/tmp/vajh-bench"));
    vajh::Connection::reset();
    const QString sub = kind.isEmpty() ? QString() : kind + QLatin1Char('/');
    vajh::Connection::setStorePath(QDir(folder).filePath(QStringLiteral("%1%2/kelbor.db").arg(sub).arg(rows)));
}

// The project register's rows: its columns, in the order of its numbers.
void openRegister(vajh::Dataset &projects)
{
    projects.setTable(QStringLiteral("list_tarh"), {QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"),
                                                     QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh")});
    projects.setSort(QStringLiteral("cod_tarh"));
    projects.open();
}

void openProjects(benchmark::State &state)
{
    useStore(int(state.range(0)));
    for (auto _ : state) {
        vajh::Dataset projects;
        projects.setTable(QStringLiteral("list_tarh"));
        projects.open();
        benchmark::DoNotOptimize(projects.recordCount());
    }
}

void openProjectRegister(benchmark::State &state)
{
    useStore(int(state.range(0)));
    for (auto _ : state) {
        vajh::Dataset projects;
        openRegister(projects);
        benchmark::DoNotOptimize(projects.recordCount());
    }
}

// One keystroke in the register's title box, timed alone: the filter goes from `from` (set untimed)
// to `to` on the register's rows.
void timeKeystroke(benchmark::State &state, const QString &from, const QString &to)
{
    useStore(int(state.range(0)));
    vajh::Dataset projects;
    openRegister(projects);
    projects.setFilter(QStringLiteral("onvan_tarh like '*ش*'")); // the folded titles, made by the run's first `like`
    for (auto _ : state) {
        state.PauseTiming();
        projects.setFilter(from);
        state.ResumeTiming();
        projects.setFilter(to);
        benchmark::DoNotOptimize(projects.recordCount());
    }
    state.counters["shown"] = projects.recordCount();
}

// The first keystroke: from every row, in the register's order.
void filterFirstKeystroke(benchmark::State &state)
{
    timeKeystroke(state, QString(), QStringLiteral("onvan_tarh like '*ش*'"));
}

// The first keystroke on a freshly read snapshot, as after opening the register: what folding
// changes in each title was told as it was read, so there is no folded copy to make first.
void filterFreshSnapshot(benchmark::State &state)
{
    useStore(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto projects = std::make_unique<vajh::Dataset>();
        openRegister(*projects);
        state.ResumeTiming();
        projects->setFilter(QStringLiteral("onvan_tarh like '*ش*'"));
        benchmark::DoNotOptimize(projects->recordCount());
        state.PauseTiming();
        projects.reset(); // closing and freeing the snapshot are not the keystroke's
        state.ResumeTiming();
    }
}

// The next keystroke: a character added, from the rows the first one left.
void filterNextKeystroke(benchmark::State &state)
{
    timeKeystroke(state, QStringLiteral("onvan_tarh like '*ش*'"), QStringLiteral("onvan_tarh like '*شه*'"));
}

// The filter row's in-process peer: the same titles in a QStringList in memory, each asked
// QString::contains (case ignored) for the first keystroke's letter; the matching rows collected.
void filterPeer(benchmark::State &state)
{
    useStore(int(state.range(0)));
    QStringList titles;
    {
        vajh::Dataset projects;
        openRegister(projects);
        const int column = projects.fieldIndex(QStringLiteral("onvan_tarh"));
        titles.reserve(projects.rowCount());
        for (int row = 0; row < projects.rowCount(); ++row)
            titles.append(projects.textAt(row, column).toString());
    }
    const QString letter = QStringLiteral("ش");
    std::vector<int> shown;
    for (auto _ : state) {
        shown.clear();
        for (int row = 0; row < titles.size(); ++row)
            if (titles.at(row).contains(letter, Qt::CaseInsensitive))
                shown.push_back(row);
        benchmark::DoNotOptimize(shown.data());
    }
    state.counters["shown"] = double(shown.size());
}

void sortTitles(benchmark::State &state, const QString &kind)
{
    useStore(int(state.range(0)), kind);
    vajh::Dataset projects;
    projects.setTable(QStringLiteral("list_tarh"));
    projects.open();
    for (auto _ : state) {
        projects.setSort(QStringLiteral("onvan_tarh"));
        state.PauseTiming();
        projects.setSort(QString());
        state.ResumeTiming();
    }
}

void sortByTitle(benchmark::State &state)
{
    sortTitles(state, {});
}

// Titles with repeats, long shared beginnings, Persian digits and both yeh forms.
void sortRealisticTitles(benchmark::State &state)
{
    sortTitles(state, QStringLiteral("realistic"));
}

BENCHMARK(openProjects)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(openProjectRegister)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(filterFirstKeystroke)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(filterFreshSnapshot)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(filterNextKeystroke)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(filterPeer)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(sortByTitle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(sortRealisticTitles)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
