#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace vajh {

// Site values and secrets, in an INI file beside the store. Secrets are kept only as a salted
// SHA-512 hash ("salt:hash" in hex) and checked by hashing what the user typed.
class Settings
{
public:
    explicit Settings(const QString &filePath);

    // The settings file that belongs to a store file: "vajh.ini" in the store's folder.
    static QString pathBesideStore(const QString &storePath);

    QString filePath() const;
    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    // Writes the value through to the file; throws DataError (and keeps the old value) when the
    // file cannot be written.
    void setValue(const QString &key, const QVariant &value);

    void setSecret(const QString &key, const QString &plain);
    bool hasSecret(const QString &key) const;
    // Compares with the stored hash; while none is stored, with `defaultPlain`.
    bool checkSecret(const QString &key, const QString &plain, const QString &defaultPlain) const;

    static QString hashSecret(const QByteArray &salt, const QString &plain);

private:
    static void createOwnerOnly(const QString &path);
    std::unique_ptr<QSettings> m_settings;
};

} // namespace vajh
