#pragma once

#include "data/services/setting_keys.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace vajh {

// Site values and secrets, in an INI file beside the store. Secrets are kept only as a salted
// SHA-512 hash ("salt:hash" in hex) and checked by hashing what the user typed.
//
// The file is read once, when the object is made, and only when it is a regular file (a FIFO by
// that name would stop the program on its first read). A write goes through a checked side file
// that is renamed into place; it is refused for a file that is a link, that is no regular file, or
// that did not read back cleanly (a rewrite would drop the lines that did not parse).
class Settings
{
public:
    explicit Settings(const QString &filePath);

    // The settings file that belongs to a store file: "vajh.ini" in the store's folder.
    static QString pathBesideStore(const QString &storePath);

    QString filePath() const;
    // Why the file could not be read at all (it is no regular file, or cannot be opened), in
    // Persian; empty when it was read or does not exist. Its values then all read as unset.
    QString readProblem() const { return m_readProblem; }

    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    // Writes the value through to the file; throws DataError (and keeps the old value) when the
    // file cannot or may not be written.
    void setValue(const QString &key, const QVariant &value);

    // A key of the one settings map: the stored value, or its default while the file has none.
    QVariant value(Setting setting) const;
    void setValue(Setting setting, const QVariant &value);
    // A Secret key of the map: written as a salted hash; checked against its default until set.
    void setSecret(Setting setting, const QString &plain);
    bool checkSecret(Setting setting, const QString &plain) const;

    void setSecret(const QString &key, const QString &plain);
    bool hasSecret(const QString &key) const;
    // Compares with the stored hash; while none is stored, with `defaultPlain`.
    bool checkSecret(const QString &key, const QString &plain, const QString &defaultPlain) const;

    static QString hashSecret(const QByteArray &salt, const QString &plain);

private:
    // Reads the file as it is now: its values, and why it may not be rewritten.
    void load();
    QByteArray serialised(const QVariantMap &values) const;

    QString m_path;
    QVariantMap m_values;
    QString m_readProblem;
    QString m_writeProblem;
};

} // namespace vajh
