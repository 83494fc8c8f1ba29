#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A note of renames under way, made durable in a folder of the user's before the first
// of them, so that a program killed in the middle leaves no file under a name of ours:
// a file parked under a hidden name while names go round in a circle, or the empty file
// that takes a name on a file system without a rename that refuses to replace.

// One file's move: from its name to its new one (both in one folder), by way of a
// hidden name when it is the file parked while the others go round.
struct NameMove {
    QByteArray from;
    QByteArray to;
    QByteArray parked;  // empty unless the file waits there
    quint64 device = 0;
    quint64 inode = 0;
};

class NameJournal {
public:
    enum class Kind : quint32 {
        Circle = 1,       // names that go round: each file takes the next one's name
        Reservation = 2,  // `to` is taken by an empty file of ours until `from` is renamed over it
    };

    NameJournal() = default;
    // One begun and not finished stays on disk for the next recovery.
    ~NameJournal();
    NameJournal(const NameJournal&) = delete;
    NameJournal& operator=(const NameJournal&) = delete;

    // Keeps `moves` durably in `folder`; false (and nothing kept) when it cannot.
    bool begin(const QString& folder, Kind kind, const QList<NameMove>& moves);
    // The renames are done, or undone: the note goes.
    void finish();
    bool active() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    QByteArray path_;
};

// Gives `from` the name `to` unless `to` exists: 0, or the system's error number (EEXIST
// when it exists). Where the file system knows no rename that refuses to replace, nor
// links, the name is taken by an empty file of ours first, noted in `journalFolder`
// (when given) so that a kill in between leaves no empty file under the user's name.
int placeWithoutReplacing(const QByteArray& from, const QByteArray& to, const QString& journalFolder = {});

// Finishes what renames a killed program left noted in `folder`: files going round take
// their new names (or, when that cannot be, their own again), and an empty file that
// took a name for a rename that never came is removed. One line per file the user
// should hear of.
QStringList finishInterruptedRenames(const QString& folder);
