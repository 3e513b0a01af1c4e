// Makes a store of seeded projects for the benchmarks: make_projects DIR ROWS [SEED].
// Titles are Persian, 40 to 80 characters; numbers have 13 digits; amounts 12 to 18 digits;
// twenty credit sources. The same seed gives the same store on every machine.
#include "data/connection.h"
#include "data/data_error.h"
#include "data/store_schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

namespace {

// A fixed 64-bit generator (splitmix64), so the data do not depend on the standard library.
class Seeded
{
public:
    explicit Seeded(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % quint64(n)); }
    qlonglong digits(int count) // a number of exactly `count` digits
    {
        qlonglong low = 1;
        for (int i = 1; i < count; ++i)
            low *= 10;
        return low + qlonglong(next() % quint64(9 * low));
    }

private:
    quint64 m_state;
};

const QStringList &words()
{
    static const QStringList list = QString::fromUtf8(
        "احداث ساخت تکمیل تعمیر بهسازی توسعه مرمت تجهیز نوسازی مدرسه بیمارستان جاده راه پل سد "
        "کانال شبکه آبرسانی فاضلاب روستای شهرستان بخش مرکزی استان ساختمان اداری ورزشی فرهنگی "
        "درمانی آموزشی کتابخانه پارک خیابان میدان بازار انبار پایگاه ایستگاه آتش‌نشانی گازرسانی "
        "برق‌رسانی مخابرات کشاورزی آبخیزداری جنگل مرتع شیلات دامپروری گلخانه کارخانه صنعتی معدن "
        "فاز یک دو سه چهار شمالی جنوبی شرقی غربی جدید قدیمی اصلی فرعی ملی استانی منطقه‌ای")
                                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return list;
}

QString title(Seeded &random)
{
    const int length = 40 + random.below(41);
    QString text;
    while (text.size() < length) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += words().at(random.below(int(words().size())));
    }
    text.truncate(length);
    return text.trimmed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_projects DIR ROWS [SEED]\n");
        return 2;
    }
    const QString folder = args.at(1);
    const int rows = args.at(2).toInt();
    Seeded random(args.size() > 3 ? args.at(3).toULongLong() : 13);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::fromLatin1(vajh::Connection::kDefaultStore));
    QFile::remove(path);
    try {
        vajh::StoreSchema::createIfMissing(path, vajh::StoreSchema::kFirstYear);
        vajh::Connection::setStorePath(path);
        QSqlDatabase db = vajh::Connection::database();
        QStringList sources;
        for (int i = 0; i < 20; ++i)
            sources.append(QString::fromUtf8("منبع اعتباری %1").arg(i + 1));
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO list_tarh (Cod_manb, onvan_manb, cod_tarh, onvan_tarh, jazb, tik, atbar, takhsis) "
                                      "VALUES (?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < rows; ++i) {
            const int source = random.below(20);
            insert.addBindValue(source + 1);
            insert.addBindValue(sources.at(source));
            insert.addBindValue(QString::number(random.digits(13)));
            insert.addBindValue(title(random));
            insert.addBindValue(random.digits(12 + random.below(7)));
            insert.addBindValue(random.below(2));
            insert.addBindValue(random.digits(12 + random.below(7)));
            insert.addBindValue(random.digits(12 + random.below(7)));
            if (!insert.exec()) {
                std::fprintf(stderr, "insert failed\n");
                return 1;
            }
        }
        db.commit();
    } catch (const vajh::DataError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
