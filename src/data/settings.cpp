/*
 * Keeps site values and salted secret hashes in an INI file through QSettings. Every write goes
 * through setValue, which makes the file owner-only before the first write, syncs at once and
 * rolls the in-memory value back when the sync fails. setSecret draws a fresh salt and stores
 * "salt:hash" in hex through setValue; checkSecret splits that text at the first colon and hashes
 * the typed text again with the same salt.
 */
#include "data/settings.h"

#include "data/library_on_demand.h"
#include "data/data_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace vajh {

Settings::Settings(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QString Settings::pathBesideStore(const QString &storePath)
{
    return QFileInfo(storePath).absoluteDir().filePath(QStringLiteral("vajh.ini"));
}

QString Settings::filePath() const
{
    return m_settings->fileName();
}

QVariant Settings::value(const QString &key, const QVariant &defaultValue) const
{
    return m_settings->value(key, defaultValue);
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    const QString path = filePath();
    // The file is made before QSettings writes it, so a new file never exists with wider
    // permissions.
    createOwnerOnly(path);
    // Presence is recorded apart from the value, so a rollback removes a key that was absent
    // instead of storing an empty value for it.
    const bool had = m_settings->contains(key);
    const QVariant old = m_settings->value(key);
    m_settings->setValue(key, value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        // Undo the change that never reached the file, so the old value stays in force here too.
        if (had)
            m_settings->setValue(key, old);
        else
            m_settings->remove(key);
        throw DataError(QStringLiteral("فایل تنظیمات «%1» نوشته نشد و تغییر ذخیره نشد.").arg(path));
    }
    // The file holds the hashes of secrets: readable by its owner only, however it was made.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void Settings::createOwnerOnly(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    QFile file(path);
    // A failure shows in the write that follows.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.close();
}

QString Settings::hashSecret(const QByteArray &salt, const QString &plain)
{
    const QByteArray input = salt + plain.toUtf8();
    unsigned char digest[SHA512_DIGEST_LENGTH];
    VAJH_LIBCRYPTO(SHA512)(reinterpret_cast<const unsigned char *>(input.constData()), size_t(input.size()), digest);
    // The 64 digest bytes become 128 hex characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
}

void Settings::setSecret(const QString &key, const QString &plain)
{
    QByteArray salt(16, Qt::Uninitialized);
    if (VAJH_LIBCRYPTO(RAND_bytes)(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        qFatal("OpenSSL could not supply random bytes for a salt");
    // The 16 salt bytes give 32 hex characters, so the stored text is 32 + 1 + 128 = 161
    // characters.
    setValue(key, QString::fromLatin1(salt.toHex()) + QLatin1Char(':') + hashSecret(salt, plain));
}

bool Settings::hasSecret(const QString &key) const
{
    return m_settings->contains(key);
}

bool Settings::checkSecret(const QString &key, const QString &plain, const QString &defaultPlain) const
{
    // An empty default matches nothing, so a key that was never set and has no default rejects
    // every text.
    if (!hasSecret(key))
        return !defaultPlain.isEmpty() && plain == defaultPlain;
    const QString stored = m_settings->value(key).toString();
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    // No colon gives -1 and a leading colon gives 0; either leaves no salt, so nothing matches.
    if (colon <= 0)
        return false;
    const QByteArray salt = QByteArray::fromHex(stored.left(colon).toLatin1());
    const QByteArray expected = stored.mid(colon + 1).toLatin1();
    const QByteArray actual = hashSecret(salt, plain).toLatin1();
    // The length test comes first because CRYPTO_memcmp compares a fixed count of bytes; its time
    // does not depend on where the bytes differ.
    return expected.size() == actual.size()
        && VAJH_LIBCRYPTO(CRYPTO_memcmp)(expected.constData(), actual.constData(), size_t(actual.size())) == 0;
}

} // namespace vajh
