#pragma once

#include <QString>

namespace vajh::ClerkText {

// What a text of the data engine, the server or the operating system means to the clerk.
enum class Meaning {
    Unknown,
    RowChangedBeforeUpdate,
    RowChangedBeforeDelete,
    RowWithoutKey,
    DataClosed,
    DataEmpty,
    DataReadOnly,
    NotEditing,
    ColumnMissing,
    ColumnFixed,
    InvalidAmount,
    InvalidInteger,
    TextTooLong,
    NumberTooLarge,
    OutOfMemory,
    FilterSyntax,
    FilterType,
    TableMissing,
    DiskFull,
    ConnectionLost,
    StoreDamaged,
    StoreBusy,
    StoreReadOnly,
    StoreNotOpened,
    DiskError,
    DuplicateValue,
    ValueRefused,
    ServerPermission,
    ServerLogin,
    ServerDriverMissing,
    FilePermission,
    FileMissing,
    FileNameRefused,
    TransferFailed,
};

// The meaning of an engine's or the system's text, from the phrases those texts are made of.
Meaning meaningOf(const QString &engineText);

// The Persian sentence for an engine's or the system's text; empty when its meaning is unknown.
QString explanationOf(const QString &systemText);

// True when the text is already written for the clerk: its first word (not counting paths and what
// stands in «») is Persian.
bool isForClerk(const QString &text);

// A text of the engine or the system as the clerk reads it: a Persian sentence that says what
// happened and what to do, then the original text in brackets, for support. A text already written
// for the clerk comes back as it is, except that engine words it ends in after ": " are explained
// the same way; an empty text stays empty.
QString fromEngine(const QString &engineText);

// A Persian sentence followed by the system's own words in brackets (none when they are empty).
QString withReason(const QString &persian, const QString &systemText);

// The clerk's message when the store file cannot be opened or used at start: what failed, where
// the backups are and how support puts one back (vajh-tool restore with `newestBackup`, when the
// folder holds one).
QString storeUnusable(const QString &storeFile, const QString &backupFolder, const QString &newestBackup,
                      const QString &engineText);

} // namespace vajh::ClerkText
