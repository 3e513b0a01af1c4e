// In-process figures of the dataset engine over the stores bench/compare.sh makes: opening
// list_tarh, one filter keystroke, one sort by title. Run with VAJH_BENCH_STORES set to the folder
// holding 10000/, 100000/ and 1000000/ (each with its kelbor.db); the argument is the row count.
#include "data/connection.h"
#include "data/dataset.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void useStore(int rows)
{
    const QString folder = qEnvironmentVariable("VAJH_BENCH_STORES", QStringLiteral("/tmp/vajh-bench"));
    vajh::Connection::reset();
    vajh::Connection::setStorePath(QDir(folder).filePath(QStringLiteral("%1/kelbor.db").arg(rows)));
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

// One keystroke in a title filter box, on a dataset that has already been filtered once.
void filterKeystroke(benchmark::State &state)
{
    useStore(int(state.range(0)));
    vajh::Dataset projects;
    projects.setTable(QStringLiteral("list_tarh"));
    projects.open();
    projects.setFilter(QStringLiteral("onvan_tarh like '*ش*'"));
    for (auto _ : state) {
        projects.setFilter(QStringLiteral("onvan_tarh like '*ش*'"));
        benchmark::DoNotOptimize(projects.recordCount());
    }
    state.counters["shown"] = projects.recordCount();
}

void sortByTitle(benchmark::State &state)
{
    useStore(int(state.range(0)));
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

BENCHMARK(openProjects)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(filterKeystroke)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(sortByTitle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
