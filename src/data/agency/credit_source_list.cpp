/*
 * Builds a fixed list of twenty credit sources, each a code and a Persian title, once on first
 * call, and returns that same list on every later call.
 */
#include "data/agency/credit_source_list.h"

namespace vajh {

const QList<CreditSource> &fixedCreditSources()
{
    // A function-local static is made once and thread-safely, so every caller shares one list and
    // may keep the reference. Codes run 1 to 9 and then 16 to 26; nothing here fills the numbers
    // between. Some titles end with blanks that belong to the value, so trimming them would change
    // what is written.
    static const QList<CreditSource> sources{
        {1, QStringLiteral("استانی")},
        {2, QStringLiteral("دو درصد نفت")},
        {3, QStringLiteral("الزامات ( ماده 12 قانون برنامه پنجم )")},
        {4, QStringLiteral("ساماندهی گلزار شهدا")},
        {5, QStringLiteral("آسفالت راههای روستایی فاقد ")},
        {6, QStringLiteral("شهرکهای صنعتی")},
        {7, QStringLiteral("حوزه های علمیه")},
        {8, QStringLiteral("مصوبات خاص")},
        {9, QStringLiteral("الزامات قانونی ( اعتبارات موضوع قانون استفاده متوازن از امکانات کشور)")},
        {16, QStringLiteral("ماده 10")},
        {17, QStringLiteral("ماده 12")},
        {18, QStringLiteral("ملی استانی شده")},
        {19, QStringLiteral("ملی ( انتفاعی )")},
        {20, QStringLiteral("دانشگاهها")},
        {21, QStringLiteral("ملی ( غیر انتفاعی )")},
        {22, QStringLiteral("اعتبارات موضوع قانون استفاده متوازن از امکانات کشور(جز 48 ردیف 550000)")},
        {23, QStringLiteral("اعتبارموضوع تبصره (6)ماده (12) قانون اصلاح قانون معادن_ردیف 530083  ")},
        {24, QStringLiteral("اعتبار موضوع ماده 23 قانون نحوه رسیدگی به تخلفات و جرایم رانندگی _ردیف 530066")},
        {25, QStringLiteral("موضوع قانون تنظیم بخشی از مقررات مالی دولت ( جز21 ردیف 530000)")},
        {26, QStringLiteral("اعتبارات بازارچه های مرزی")},
    };
    return sources;
}

} // namespace vajh
