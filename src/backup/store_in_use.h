#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace vajh {

// The mark the program keeps beside its store while it runs ("kelbor.db.in-use"), so that a restore
// or a move-in from outside never replaces the store under it. A mark left by a program that died
// is recognised as stale and taken over.
class StoreInUse
{
public:
    explicit StoreInUse(const QString &storePath);
    ~StoreInUse();

    // Takes the mark for this process; false when another running process holds it.
    bool take();
    bool isTaken() const;

    static QString markPath(const QString &storePath);
    // True when a running process (this one included) holds the mark of that store.
    static bool isHeld(const QString &storePath);

private:
    QString m_storePath;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace vajh
