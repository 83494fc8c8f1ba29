#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

// The crash journal of tags written in place. Such a write changes two places of a file,
// the ID3v1 block at its end and the ID3v2 tag at its start; a writer killed between
// the two would leave them disagreeing. Before its first byte goes into the file, the
// bytes about to be overwritten and the ones replacing them are saved in a journal in
// the user's cache folder and made durable; the journal goes once the write has been
// read back. A journal found later is one whose writer was killed, and
// recoverInterruptedWrites() puts its files back as they were.
//
// A journal holds any number of files: a run's writes make one journal durable for a
// whole group of files (begin with every file, finish after the last, see WriteBatch). Journals go into slots, files that stay in the folder for
// the next writes (one per writer running at once): written again, a slot changes only
// its data, and making it durable costs what a data write costs.

// A stretch of a file a write changes. One at the file's old end is an append.
struct JournalRegion {
    qint64 offset = 0;
    QByteArray before;  // the bytes there before the write; empty for an append
    QByteArray after;   // the bytes the write puts there
};

// One file of a journal, known by its path and its identity.
struct JournalEntry {
    QByteArray path;    // the file's own path (no link), as the file system knows it
    quint64 device = 0;
    quint64 inode = 0;
    qint64 sizeBefore = 0;
    QList<JournalRegion> regions;
};

// A file as the journals know it.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.device == b.device && a.inode == b.inode;
    }
    friend size_t qHash(const FileIdentity& f, size_t seed = 0) noexcept { return qHashMulti(seed, f.device, f.inode); }
};

class WriteJournal {
public:
    WriteJournal() = default;
    // A journal that was begun and not finished stays on disk for the next recovery.
    ~WriteJournal();
    WriteJournal(const WriteJournal&) = delete;
    WriteJournal& operator=(const WriteJournal&) = delete;

    // Saves `entries` in a free slot of `folder` and makes them durable. While this
    // object holds the slot, no recovery touches it. False with a reason.
    bool begin(const QString& folder, const QList<JournalEntry>& entries, QString* error);
    // The same, for a journal the user was already told waits for a later try.
    bool begin(const QString& folder, const QList<JournalEntry>& entries, bool told, QString* error);
    // The files are written and read back, or were put back: the slot is emptied.
    void finish();

private:
    int fd_ = -1;
};

// Where the journals are kept: the user's cache folder for the program (~/.cache/Vardel).
QString writeJournalFolder();

// Finishes what killed writers left in `folder`: a file caught between its two writes
// (its regions hold the new bytes up to a point in the order they are written, the old
// ones after it) is put back as it was before; one whose write had gone through
// completely, or not at all, is left as it is. A file changed since by something else
// is left alone too. A file that cannot be reached now (its volume is not mounted, is
// read-only or fails) keeps its journal for the next time; that is said once, by the
// first recovery that keeps the journal. Journals still held by a
// running writer are not touched, and our copies a killed writer left in the folders of
// the files are removed. Returns one line per file that was put back or could not be,
// for the user.
QStringList recoverInterruptedWrites(const QString& folder = writeJournalFolder());

// A later write of ours went into `files`: the journals kept for a later try forget
// them, so that no recovery puts back what was there before that write.
void markWritesLanded(const QString& folder, const QList<FileIdentity>& files);
