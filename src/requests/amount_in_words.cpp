#include "requests/amount_in_words.h"

#include "data/services/amount.h"

#include <array>

namespace vajh {
namespace {

// Each word carries its own blanks; the letter's spacing depends on them.
constexpr const char16_t *kZero = u"صفر";
constexpr const char16_t *kAnd = u"و";
constexpr std::array<const char16_t *, 9> kHundreds = {
    u" يكصد ", u" دويست ", u" سيصد ", u" چهارصد ", u" پانصد ", u" ششصد ", u" هفتصد ", u" هشتصد ", u" نهصد "};
constexpr std::array<const char16_t *, 10> kTeens = {
    u" ده ", u" يازده ", u" دوازده ", u" سيزده ", u" چهارده ", u" پانزده ", u" شانزده ", u" هفده ", u" هجده ", u" نوزده "};
constexpr std::array<const char16_t *, 8> kTens = {
    u" بيست ", u" سي ", u" چهل ", u" پنجاه ", u" شصت ", u" هفتاد ", u" هشتاد ", u" نود "};
constexpr std::array<const char16_t *, 9> kUnits = {
    u" يك ", u" دو ", u" سه ", u" چهار ", u" پنج ", u" شش ", u" هفت ", u" هشت ", u" نه "};
constexpr std::array<const char16_t *, 4> kScales = {
    u" تريليون ", u" ميليارد ", u" ميليون ", u" هزار "};
constexpr const char16_t *kTooLarge = u"................عدد بسيار بزرگ است";
constexpr const char16_t *kMinus = u"منفی";

// Leading conjunctions are looked for in this many characters at most.
constexpr int kLeadingWindow = 10;

QString word(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

QString GroupInWords(int group)
{
    const int hundreds = group / 100 % 10;
    const int tens = group / 10 % 10;
    const int units = group % 10;
    QString text;
    if (hundreds > 0)
        text += word(kHundreds[hundreds - 1]);
    if (tens == 1) {
        text += word(kAnd) + word(kTeens[units]);
    } else {
        if (tens >= 2)
            text += word(kAnd) + word(kTens[tens - 2]);
        if (units > 0)
            text += word(kAnd) + word(kUnits[units - 1]);
    }
    return text;
}

QString AmountInWords(qint64 amount)
{
    if (amount == 0)
        return word(kZero);
    if (amount < 0) {
        // The magnitude of the smallest qint64 has nineteen digits: too large either way.
        if (amount < -kMaxAmountInWords)
            return word(kTooLarge);
        const QString words = AmountInWords(-amount);
        // A fifteen-digit amount has no leading blank to part it from the sign word.
        return word(kMinus) + (words.startsWith(QLatin1Char(' ')) ? words : QLatin1Char(' ') + words);
    }

    const QString digits = QString::number(amount);
    if (digits.size() > kAmountInWordsDigits)
        return word(kTooLarge);
    const QString padded = digits.rightJustified(kAmountInWordsDigits, QLatin1Char('0'));
    // Below 100 no group but the units is present, so it never gets a leading conjunction.
    const bool small = digits.size() <= 2;

    QString text;
    // Groups of three digits from the left: trillions, billions, millions, thousands, units.
    constexpr int kGroups = kAmountInWordsDigits / 3;
    static_assert(kGroups == int(kScales.size()) + 1);
    for (int index = 0; index < kGroups; ++index) {
        const int group = padded.mid(index * 3, 3).toInt();
        if (group == 0)
            continue;
        if (index > 0 && !small)
            text += word(kAnd);
        text += GroupInWords(group);
        if (index + 1 < kGroups)
            text += word(kScales[index]);
    }

    text = text.trimmed();
    const QChar conjunction = word(kAnd).at(0);
    for (qsizetype i = 0; i < qMin<qsizetype>(kLeadingWindow, text.size()); ++i) {
        if (text.at(i) != conjunction && text.at(i) != QLatin1Char(' '))
            break;
        text[i] = QLatin1Char(' ');
    }
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == conjunction && text.at(i + 1) == conjunction)
            text[i] = QLatin1Char(' ');
    }
    return text;
}

} // namespace vajh
