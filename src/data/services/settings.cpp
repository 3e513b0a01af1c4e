#include "data/services/settings.h"

#include "data/services/clerk_text.h"
#include "data/services/data_error.h"
#include "data/services/library_on_demand.h"
#include "data/services/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace vajh {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString notWritten(const QString &path, const QString &why)
{
    return QStringLiteral("فایل تنظیمات «%1» نوشته نشد و تغییر ذخیره نشد: %2").arg(QDir::toNativeSeparators(path), why);
}

// Every value of an INI file, as QSettings reads it; `status` says whether it read cleanly.
QVariantMap readValues(const QString &path, QSettings::Status *status)
{
    QSettings file(path, QSettings::IniFormat);
    QVariantMap values;
    for (const QString &key : file.allKeys())
        values.insert(key, file.value(key));
    *status = file.status();
    return values;
}

// A value as an INI file gives it back: a list of texts, or a text.
QVariantMap asReadBack(const QVariantMap &values)
{
    QVariantMap texts;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        texts.insert(it.key(), it.value().typeId() == QMetaType::QStringList ? it.value() : QVariant(it.value().toString()));
    return texts;
}

// QSettings passes over a line it cannot read (no "=", stray bytes) without a word, and its next
// write leaves that line out: a file with such a line is read, but never rewritten.
bool everyLineReadable(const QByteArray &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(text);
    if (utf8.hasError())
        return false;
    bool continued = false; // the line before ended in a backslash
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (std::any_of(line.cbegin(), line.cend(), [](char ch) { return uchar(ch) < 0x20 && ch != '\t'; }))
            return false;
        const QByteArray kept = line.trimmed();
        const bool readable = continued || kept.isEmpty() || kept.startsWith(';') || kept.startsWith('#')
            || (kept.startsWith('[') && kept.endsWith(']')) || kept.contains('=');
        if (!readable)
            return false;
        continued = kept.endsWith('\\');
    }
    return true;
}

// A new empty folder beside `path` under a name of its own, removed with all it holds when the
// object goes. The side files are written under names that do not exist yet inside it: QSettings and
// QSaveFile put a finished file in place by renaming it over its name, which Windows refuses while
// another handle holds that file open, and a QTemporaryFile keeps its own open until it is destroyed.
std::unique_ptr<QTemporaryDir> sideFolder(const QString &path)
{
    auto side = std::make_unique<QTemporaryDir>(path + QStringLiteral(".new-XXXXXX"));
    if (!side->isValid())
        throw DataError(notWritten(path, ClerkText::fromEngine(side->errorString())));
    return side;
}

} // namespace

Settings::Settings(const QString &filePath) : m_path(filePath)
{
    load();
}

void Settings::load()
{
    m_values.clear();
    m_readProblem.clear();
    m_writeProblem.clear();
    const QFileInfo file(m_path);
    if (file.isSymLink())
        m_writeProblem = QStringLiteral("«%1» پیوند به فایل دیگری است و برنامه آن را بازنویسی نمی‌کند.")
                             .arg(QDir::toNativeSeparators(m_path));
    if (!file.exists())
        return;
    if (!file.isFile()) {
        // A FIFO would stop the first read until someone writes to it; a folder or a device says nothing.
        m_readProblem = QStringLiteral("«%1» فایل معمولی نیست و به جای فایل تنظیمات خوانده نشد.")
                            .arg(QDir::toNativeSeparators(m_path));
        m_writeProblem = m_readProblem;
        return;
    }
    QFile text(m_path);
    const bool readable = text.open(QIODevice::ReadOnly);
    const bool clean = readable && everyLineReadable(text.readAll());
    text.close();
    QSettings::Status status = QSettings::NoError;
    m_values = readValues(m_path, &status);
    if (!readable || status == QSettings::AccessError) {
        m_readProblem = QStringLiteral("فایل تنظیمات «%1» خوانده نشد.").arg(QDir::toNativeSeparators(m_path));
        m_writeProblem = m_readProblem;
    } else if (!clean || status == QSettings::FormatError) {
        m_writeProblem = QStringLiteral("فایل تنظیمات «%1» سطرهایی دارد که خوانده نشد؛ بازنویسی آن این سطرها را از میان "
                                        "می‌برد. آن را درست کنید.")
                             .arg(QDir::toNativeSeparators(m_path));
    }
}

QString Settings::pathBesideStore(const QString &storePath)
{
    return QFileInfo(storePath).absoluteDir().filePath(QStringLiteral("vajh.ini"));
}

QString Settings::filePath() const
{
    return m_path;
}

QVariant Settings::value(const QString &key, const QVariant &defaultValue) const
{
    return m_values.value(key, defaultValue);
}

// The file's text for `values`, as QSettings writes it, checked by reading it back: QSettings does
// not report a file its own side file left short or empty on a full disk.
QByteArray Settings::serialised(const QVariantMap &values) const
{
    const auto side = sideFolder(m_path);
    const QString written = side->filePath(QStringLiteral("written.ini"));
    {
        QSettings file(written, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.sync();
        if (file.status() != QSettings::NoError)
            throw DataError(notWritten(m_path, QStringLiteral("نوشتن فایل کمکی کنار آن انجام نشد.")));
    }
    QFile text(written);
    if (!text.open(QIODevice::ReadOnly))
        throw DataError(notWritten(m_path, WholeFile::reasonOf(text)));
    const QByteArray bytes = text.readAll();
    // Read back under a name QSettings has not seen, so its cache of files cannot answer for the disk.
    const QString check = side->filePath(QStringLiteral("check.ini"));
    QString reason;
    if (!WholeFile::write(check, bytes, &reason))
        throw DataError(notWritten(m_path, reason));
    QSettings::Status status = QSettings::NoError;
    if (asReadBack(readValues(check, &status)) != asReadBack(values) || status != QSettings::NoError)
        throw DataError(notWritten(m_path, QStringLiteral("فایل کمکی کنار آن کامل نوشته نشد.")));
    return bytes;
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    // What another program wrote since this object read the file stays.
    load();
    if (!m_writeProblem.isEmpty())
        throw DataError(notWritten(m_path, m_writeProblem));
    QVariantMap values = m_values;
    values.insert(key, value);
    QString reason;
    // The file holds the hashes of secrets: readable by its owner only, however it was made.
    if (!WholeFile::write(m_path, serialised(values), &reason, kOwnerOnly))
        throw DataError(notWritten(m_path, reason));
    m_values = values;
}

QString Settings::hashSecret(const QByteArray &salt, const QString &plain)
{
    const QByteArray input = salt + plain.toUtf8();
    unsigned char digest[SHA512_DIGEST_LENGTH];
    VAJH_LIBCRYPTO(SHA512)(reinterpret_cast<const unsigned char *>(input.constData()), size_t(input.size()), digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
}

void Settings::setSecret(const QString &key, const QString &plain)
{
    QByteArray salt(16, Qt::Uninitialized);
    if (VAJH_LIBCRYPTO(RAND_bytes)(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        qFatal("OpenSSL could not supply random bytes for a salt");
    setValue(key, QString(QString::fromLatin1(salt.toHex()) + QLatin1Char(':') + hashSecret(salt, plain)));
}

QVariant Settings::value(Setting setting) const
{
    const SettingDefinition &definition = settingDefinition(setting);
    Q_ASSERT(definition.kind != SettingDefinition::Kind::Secret);
    const QVariant stored = value(QString(definition.key), definition.defaultValue);
    // An INI file gives a one-entry list back as a text.
    if (definition.kind == SettingDefinition::Kind::TextList && stored.typeId() != QMetaType::QStringList)
        return QStringList {stored.toString()};
    return stored;
}

void Settings::setValue(Setting setting, const QVariant &value)
{
    Q_ASSERT(settingDefinition(setting).kind != SettingDefinition::Kind::Secret);
    setValue(QString(settingDefinition(setting).key), value);
}

void Settings::setSecret(Setting setting, const QString &plain)
{
    Q_ASSERT(settingDefinition(setting).kind == SettingDefinition::Kind::Secret);
    setSecret(QString(settingDefinition(setting).key), plain);
}

bool Settings::checkSecret(Setting setting, const QString &plain) const
{
    const SettingDefinition &definition = settingDefinition(setting);
    Q_ASSERT(definition.kind == SettingDefinition::Kind::Secret);
    return checkSecret(QString(definition.key), plain, definition.defaultValue.toString());
}

bool Settings::hasSecret(const QString &key) const
{
    return m_values.contains(key);
}

bool Settings::checkSecret(const QString &key, const QString &plain, const QString &defaultPlain) const
{
    if (!hasSecret(key))
        return !defaultPlain.isEmpty() && plain == defaultPlain;
    const QString stored = m_values.value(key).toString();
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QByteArray salt = QByteArray::fromHex(stored.left(colon).toLatin1());
    const QByteArray expected = stored.mid(colon + 1).toLatin1();
    const QByteArray actual = hashSecret(salt, plain).toLatin1();
    return expected.size() == actual.size()
        && VAJH_LIBCRYPTO(CRYPTO_memcmp)(expected.constData(), actual.constData(), size_t(actual.size())) == 0;
}

} // namespace vajh
