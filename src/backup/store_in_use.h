#pragma once

#include <QString>

#include <memory>

namespace vajh {

class FileLock;

// The mark the program keeps beside its store while it runs ("kelbor.db.in-use"), so that a restore
// or a move-in from outside never replaces the store under it. The mark is a lock the system drops
// when its holder dies, so a program that died leaves nothing in the way.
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
    std::unique_ptr<FileLock> m_lock;
};

} // namespace vajh
