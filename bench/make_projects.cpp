// Makes a store of seeded projects for the benchmarks: make_projects DIR ROWS [SEED] [realistic].
// Titles are Persian, 40 to 80 characters; numbers have 13 digits; amounts 12 to 18 digits;
// twenty credit sources. The same seed gives the same store on every machine.
// "realistic" gives titles as an agency's register has them: a third entered again word for word,
// most starting with one of a few long beginnings, stage numbers in Persian or ASCII digits, and
// one in five typed with the Arabic yeh and kaf (ي ك).
#include "data/services/data_error.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"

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

// The beginnings many titles of one agency share.
const QStringList &beginnings()
{
    static const QStringList list = QString::fromUtf8(
        "احداث ساختمان اداری شهرستان|احداث ساختمان اداری بخش مرکزی|تعمیر و نگهداری مدارس ابتدایی روستای|"
        "بهسازی و آسفالت راه روستایی|خرید تجهیزات پزشکی بیمارستان امام|مطالعات طرح جامع توسعه شهرستان|"
        "تکمیل شبکه آبرسانی روستاهای بخش|احداث کتابخانه عمومی شهرستان|مرمت و بازسازی بناهای تاریخی")
                                          .split(QLatin1Char('|'));
    return list;
}

QString arabicForms(QString text)
{
    text.replace(QChar(0x06CC), QChar(0x064A));
    text.replace(QChar(0x06A9), QChar(0x0643));
    return text;
}

QString realisticTitle(Seeded &random, QStringList &made)
{
    if (!made.isEmpty() && random.below(3) == 0)
        return made.at(random.below(int(made.size())));
    QString text = random.below(5) > 0 ? beginnings().at(random.below(int(beginnings().size()))) : QString();
    const int length = 40 + random.below(41);
    if (random.below(2) == 0) {
        const int stage = 1 + random.below(30);
        QString digits = QString::number(stage);
        if (random.below(2) == 0)
            for (QChar &ch : digits)
                ch = QChar(0x06F0 + ch.digitValue()); // Persian digits
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8("مرحله ") + digits;
    }
    while (text.size() < length) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += words().at(random.below(int(words().size())));
    }
    text.truncate(length);
    text = text.trimmed();
    if (random.below(5) == 0)
        text = arabicForms(text);
    made.append(text);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_projects DIR ROWS [SEED] [realistic]\n");
        return 2;
    }
    const QString folder = args.at(1);
    const int rows = args.at(2).toInt();
    Seeded random(args.size() > 3 ? args.at(3).toULongLong() : 13);
    const bool realistic = args.size() > 4 && args.at(4) == QLatin1String("realistic");
    QStringList made;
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
            insert.addBindValue(realistic ? realisticTitle(random, made) : title(random));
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
