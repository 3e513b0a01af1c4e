/*
 * Turns texts from the store engine, Qt and the operating system into Persian sentences for the
 * clerk. A fixed table pairs each Meaning with the phrases that signal it, and the first entry
 * with a phrase found in a text decides both the meaning and the sentence. fromEngine leaves a
 * text already in Persian as it is, apart from explaining an engine tail after ": ". Any other
 * text gets its sentence, or a general one, followed by the original in brackets. storeUnusable
 * wraps the same translation in the start-up message.
 */
#include "data/services/clerk_text.h"

#include <QDir>
#include <QLatin1StringView>

#include <array>
#include <initializer_list>

namespace vajh::ClerkText {
namespace {

// One row of the table: the meaning, the Latin-1 phrases matched without regard to case, and the
// sentence shown for it.
struct Phrasing
{
    Meaning meaning;
    // Each found anywhere in the text, in any letter case; "a|b" needs both a and b.
    std::initializer_list<const char *> phrases;
    // A UTF-16 literal; it becomes a QString only when its entry is chosen.
    const char16_t *sentence;
};

// The texts the engine (SQLite, PostgreSQL and its client library), Qt and the system give, by what
// they mean. Earlier entries win: a text that names a full disk while opening a store is about the
// disk, and the server's login refusals also mention the connection.
const auto &phrasings()
{
    using enum Meaning;
    // The order settles overlapping phrases. DuplicateValue's "unique constraint failed" comes
    // before ValueRefused's "constraint failed", and ServerPermission's "permission denied for"
    // before FilePermission's "permission denied", so the narrower meaning is found first. The
    // size 33 equals the entries written below.
    static const std::array<Phrasing, 33> table{{
        {DiskFull,
         {"database or disk is full", "no space left on device", "disk full", "could not extend file",
          "disk quota exceeded", "could not write to file", "not enough space on the disk"},
         u"جای خالی دیسک تمام شده است و چیزی نوشته نشد. فضای دیسک را آزاد کنید و دوباره امتحان کنید."},
        {StoreDamaged,
         {"database disk image is malformed", "file is not a database", "malformed database schema",
          "file is encrypted or is not a database"},
         u"فایل اطلاعات برنامه آسیب دیده است یا فایل اطلاعات نیست و به آن دست زده نشد. پشتیبانی آخرین نسخه سالم را "
         u"از پوشه backups کنار آن با vajh-tool restore برمی‌گرداند."},
        {ServerLogin,
         {"password authentication failed", "no password supplied", "authentication failed", "pg_hba.conf",
          "role \"|does not exist", "database \"|does not exist"},
         u"سرور اطلاعات این کاربر یا این پایگاه را نپذیرفت. تنظیمات store در vajh.ini و گذرواژه کاربر را بررسی کنید."},
        {ConnectionLost,
         {"server closed the connection", "terminating connection", "no connection to the server", "connection to server",
          "could not connect to server", "connection refused", "could not receive data from server",
          "could not send data to server", "ssl connection has been closed", "connection reset", "connection is bad",
          "unable to connect", "lost synchronization with server", "timeout expired"},
         u"ارتباط با سرور اطلاعات برقرار نیست یا قطع شد و این کار انجام نشد. شبکه و روشن بودن سرور را بررسی کنید و "
         u"دوباره امتحان کنید."},
        {StoreBusy,
         {"database is locked", "database table is locked", "lock timeout", "could not obtain lock",
          "deadlock detected", "could not serialize access"},
         u"اطلاعات در این لحظه در دست ذخیره کاربر دیگری است و این تغییر نوشته نشد؛ چند لحظه بعد دوباره ذخیره کنید."},
        {RowChangedBeforeUpdate,
         {"row cannot be located for updating"},
         u"این ردیف پس از خوانده شدن به دست کاربر یا پنجره دیگری تغییر کرده یا حذف شده است و تغییر شما ذخیره نشد. "
         u"پنجره را ببندید و دوباره باز کنید تا اطلاعات تازه را ببینید."},
        {RowChangedBeforeDelete,
         {"row cannot be located for deleting"},
         u"این ردیف پس از خوانده شدن به دست کاربر یا پنجره دیگری تغییر کرده یا حذف شده است و حذف نشد. "
         u"پنجره را ببندید و دوباره باز کنید تا اطلاعات تازه را ببینید."},
        {RowWithoutKey, {"insufficient key column information"}, u"این ردیف شناسه ندارد و نوشتن یا حذف آن ممکن نیست."},
        {DataClosed,
         {"on a closed dataset"},
         u"اطلاعات این پنجره بسته است و این کار انجام نشد؛ پنجره را ببندید و دوباره باز کنید."},
        {DataEmpty, {"on an empty dataset"}, u"ردیفی برای این کار نیست."},
        {DataReadOnly,
         {"read-only dataset"},
         u"این فهرست فقط برای دیدن است و تغییر نمی‌کند."},
        {NotEditing, {"not in edit or insert mode"}, u"ردیفی در حال ویرایش نیست؛ نخست ویرایش یا ردیف جدید را بزنید."},
        {FilterSyntax, {"syntax error in filter expression"}, u"عبارت جستجو درست نوشته نشده است؛ آن را اصلاح کنید."},
        {FilterType,
         {"data type mismatch in filter expression"},
         u"در عبارت جستجو برای ستونی که عدد می‌گیرد متن آمده است."},
        {TableMissing,
         {"does not exist in the store", "no such table", "relation \"|does not exist"},
         u"جدولی که این کار لازم دارد در فایل اطلاعات نیست. اگر جدول سال مالی تازه‌ای است، پشتیبانی آن را با "
         u"vajh-tool add-year می‌سازد."},
        {ColumnMissing,
         {"' not found", "no such column", "column \"|does not exist"},
         u"ستونی که این کار لازم دارد در جدول نیست."},
        {ColumnFixed, {"cannot be modified"}, u"این ستون تغییر نمی‌کند."},
        {InvalidAmount,
         {"is not a valid amount"},
         u"مبلغ واردشده پذیرفته نیست: مبلغ باید عددی صحیح به ریال، بدون اعشار و بدون جداکننده و حداکثر ۱۸ رقمی باشد."},
        {InvalidInteger,
         {"is not a valid integer", "is not a valid number", "is not a valid row key"},
         u"مقدار واردشده عدد صحیح درستی نیست و ذخیره نشد."},
        {TextTooLong,
         {"is too long", "value too long for type"},
         u"متن واردشده از اندازه‌ای که این ستون نگه می‌دارد بلندتر است و ذخیره نشد؛ آن را کوتاه‌تر کنید."},
        {NumberTooLarge,
         {"numeric field overflow", "out of range"},
         u"عدد واردشده از اندازه‌ای که این ستون نگه می‌دارد بزرگ‌تر است و ذخیره نشد."},
        {OutOfMemory, {"more text than it can keep in memory", "out of memory"}, u"حافظه برنامه برای این اطلاعات کافی نیست."},
        {StoreReadOnly,
         {"readonly database", "read-only file system", "read-only transaction"},
         u"فایل اطلاعات یا پوشه آن فقط خواندنی است و چیزی در آن نوشته نمی‌شود."},
        {DiskError,
         {"disk i/o error", "input/output error"},
         u"خواندن یا نوشتن دیسک انجام نشد؛ دیسک یا شبکه‌ای را که فایل روی آن است بررسی کنید."},
        {DuplicateValue,
         {"unique constraint failed", "duplicate key value"},
         u"این مقدار پیش از این ثبت شده است و دوباره ثبت نمی‌شود."},
        {ValueRefused,
         {"constraint failed", "violates check constraint", "violates not-null constraint", "invalid input syntax"},
         u"مقداری که وارد شد در این ستون پذیرفته نیست."},
        {ServerPermission,
         {"permission denied for", "must be owner of"},
         u"کاربر سرور اجازه این کار را ندارد؛ مدیر سرور باید دسترسی بدهد."},
        {ServerDriverMissing,
         {"postgresql driver of qt is not installed", "driver not loaded"},
         u"راه‌انداز PostgreSQL روی این رایانه نصب نیست (بسته libqt6sql6-psql)."},
        {StoreNotOpened,
         {"unable to open database file", "cannot be opened", "cannot be used", "cannot be read", "cannot be created",
          "could not find file", "the store is not open", "no sqlite handle"},
         u"فایل اطلاعات برنامه باز نشد."},
        {FilePermission,
         {"permission denied", "access denied", "access is denied", "operation not permitted"},
         u"اجازه دسترسی به این فایل یا پوشه داده نشده است."},
        {FileMissing,
         {"no such file or directory", "cannot find the path", "cannot find the file", "file not found", "path not found"},
         u"فایل یا پوشه پیدا نشد."},
        {FileNameRefused,
         {"file name too long", "invalid argument", "is a directory", "not a directory"},
         u"سیستم فایل این نام را نپذیرفت."},
        {TransferFailed, {"an error occurred while processing the file"}, u"فایل انتقال ساخته نشد."},
    }};
    // A function-local static, built on the first call and shared by every later lookup.
    return table;
}

// The sentence fromEngine uses when no phrase matches.
const char16_t *const kUnknownSentence = u"این کار انجام نشد.";

bool containsPhrase(const QString &text, QLatin1StringView phrase)
{
    // Every "|"-separated part must occur somewhere, in any order: "role \"|does not exist"
    // matches 'role "x" does not exist' but not 'relation "x" does not exist'.
    for (const QLatin1StringView part : QLatin1StringView(phrase).tokenize(QLatin1Char('|')))
        if (!text.contains(part, Qt::CaseInsensitive))
            return false;
    return true;
}

const Phrasing *phrasingOf(const QString &text)
{
    // A linear scan over every phrase of every entry that returns the first hit, so a text naming
    // both a full disk and a failed open is DiskFull.
    for (const Phrasing &phrasing : phrasings())
        for (const char *phrase : phrasing.phrases)
            if (containsPhrase(text, QLatin1StringView(phrase)))
                return &phrasing;
    return nullptr;
}

bool isPersianLetter(QChar ch)
{
    // Any Arabic-script letter counts, which covers Persian letters too.
    return ch.script() == QChar::Script_Arabic;
}

} // namespace

Meaning meaningOf(const QString &engineText)
{
    const Phrasing *phrasing = phrasingOf(engineText);
    return phrasing ? phrasing->meaning : Meaning::Unknown;
}

bool isForClerk(const QString &text)
{
    // Judged by its first word: paths and names in «» that a Persian message quotes say nothing.
    int quoted = 0;
    // quoted tracks «» across words: a word opening « raises it, and one closing » lowers it.
    // Words inside the guillemets, the closing word itself and words holding slashes or
    // backslashes are skipped. In "«C:/data» cannot be opened", the first word is skipped, and the
    // Latin c of "cannot" makes the result false.
    for (const QStringView word : QStringView(text).tokenize(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        quoted += int(word.count(QChar(0x00AB))) - int(word.count(QChar(0x00BB)));
        if (quoted > 0 || word.contains(QChar(0x00BB)) || word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\')))
            continue;
        for (const QChar ch : word)
            if (ch.isLetter())
                return isPersianLetter(ch);
    }
    // A text with no letter outside the skipped words is not for the clerk.
    return false;
}

QString withReason(const QString &persian, const QString &systemText)
{
    const QString reason = systemText.trimmed();
    // A blank system text gives the Persian alone, with no empty brackets.
    if (reason.isEmpty())
        return persian;
    return persian + QStringLiteral(" [") + reason + QLatin1Char(']');
}

QString explanationOf(const QString &systemText)
{
    const Phrasing *phrasing = phrasingOf(systemText);
    // An unmatched text gives an empty string, which fromEngine replaces with kUnknownSentence.
    return phrasing ? QString::fromUtf16(phrasing->sentence) : QString();
}

namespace {

// A Persian message that ends in the engine's own words after ": " (a wrapper naming the file or
// table): those words are explained too. Words already in brackets are left as they are.
QString explainTail(const QString &text)
{
    // depth counts open brackets, so a ": " inside [...] is passed over. The bound i + 1 < size
    // keeps at(i + 1) inside the text.
    int depth = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('['))
            ++depth;
        else if (ch == QLatin1Char(']') && depth > 0)
            --depth;
        else if (depth == 0 && ch == QLatin1Char(':') && text.at(i + 1).isSpace()) {
            const QString tail = text.mid(i + 2);
            // The tail is explained only when it is not blank, not already Persian and holds no
            // bracket; otherwise the scan goes on to a later ": ". For a Persian prefix followed
            // by ": database is locked", the prefix is kept and the tail becomes the StoreBusy
            // sentence with "[database is locked]". The recursive fromEngine call sees a
            // non-Persian tail and so translates it directly.
            if (!tail.trimmed().isEmpty() && !isForClerk(tail) && !tail.contains(QLatin1Char('[')))
                return text.left(i + 2) + fromEngine(tail);
        }
    }
    return text;
}

} // namespace

QString fromEngine(const QString &engineText)
{
    // A blank text comes back exactly as given, whitespace included.
    if (engineText.trimmed().isEmpty())
        return engineText;
    // Persian text is never matched against the engine phrases; only its tail may be.
    if (isForClerk(engineText))
        return explainTail(engineText);
    const QString explanation = explanationOf(engineText);
    // An unknown text still keeps its original words in brackets, so support sees what the engine
    // said.
    return withReason(explanation.isEmpty() ? QString::fromUtf16(kUnknownSentence) : explanation, engineText);
}

QString storeUnusable(const QString &storeFile, const QString &backupFolder, const QString &newestBackup,
                      const QString &engineText)
{
    // Native separators, so Windows paths are shown with backslashes.
    QString text = QStringLiteral("فایل اطلاعات برنامه «%1» باز نشد و برنامه بسته می‌شود.\n")
                       .arg(QDir::toNativeSeparators(storeFile));
    // An empty newestBackup means the folder holds no backup, so the restore command is left out.
    if (newestBackup.isEmpty()) {
        text += QStringLiteral("در پوشه نسخه‌های پشتیبان «%1» هنوز نسخه‌ای نیست.\n").arg(QDir::toNativeSeparators(backupFolder));
    } else {
        text += QStringLiteral("نسخه‌های پشتیبان آن در پوشه «%1» است. پشتیبانی یکی از آن‌ها را، پس از بستن برنامه، در همین "
                               "پوشه برنامه با این فرمان برمی‌گرداند (این یکی تازه‌ترین است):\nvajh-tool restore \"%2\"\n")
                    .arg(QDir::toNativeSeparators(backupFolder), QDir::toNativeSeparators(newestBackup));
    }
    // The engine text goes through fromEngine as well, so a text already in Persian is kept as it
    // is.
    return text + fromEngine(engineText);
}

} // namespace vajh::ClerkText
