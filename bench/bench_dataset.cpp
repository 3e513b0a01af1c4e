// How long the clerk waits per keystroke in a filter box, and per sort, over a large project table.
// Target: well under 50 ms per filter over 20,000 rows (one keystroke must feel immediate).
#include "data/dataset.h"
#include "support/test_store.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

void fill(int rows)
{
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("vajh-store"));
    QSqlQuery query(db);
    db.transaction();
    query.prepare(QStringLiteral("INSERT INTO list_tarh (Cod_manb, onvan_manb, cod_tarh, onvan_tarh, jazb) VALUES (?,?,?,?,?)"));
    for (int i = 0; i < rows; ++i) {
        query.addBindValue(i % 26);
        query.addBindValue(QStringLiteral("منبع %1").arg(i % 26));
        query.addBindValue(QString::number(100000 + i));
        query.addBindValue(QStringLiteral("طرح ساخت مدرسه شماره %1 در بخش مرکزی").arg(i));
        query.addBindValue(qlonglong(i) * 1000);
        query.exec();
    }
    db.commit();
}

void openTable(benchmark::State &state)
{
    for (auto _ : state) {
        vajh::Dataset projects;
        projects.setTable(QStringLiteral("list_tarh"));
        projects.open();
        benchmark::DoNotOptimize(projects.recordCount());
    }
}

void filterAsTyped(benchmark::State &state)
{
    vajh::Dataset projects;
    projects.setTable(QStringLiteral("list_tarh"));
    projects.open();
    for (auto _ : state) {
        projects.setFilter(QStringLiteral("cod_tarh like  '*12*' and onvan_tarh like '*مدرسه*'"));
        benchmark::DoNotOptimize(projects.recordCount());
    }
}

void sortByTitle(benchmark::State &state)
{
    vajh::Dataset projects;
    projects.setTable(QStringLiteral("list_tarh"));
    projects.open();
    for (auto _ : state) {
        projects.setSort(QStringLiteral("onvan_tarh"));
        projects.setSort(QString());
    }
}

BENCHMARK(openTable)->Unit(benchmark::kMillisecond);
BENCHMARK(filterAsTyped)->Unit(benchmark::kMillisecond);
BENCHMARK(sortByTitle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vajh::test::TestStore temporary;
    vajh::Dataset warmUp; // opens the shared connection
    warmUp.setTable(QStringLiteral("list_tarh"));
    warmUp.open();
    fill(20000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
