#pragma once

#include <QByteArray>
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
    // The files are written and read back, or were put back: the slot is emptied.
    void finish();

private:
    int fd_ = -1;
};

// Where the journals are kept: the user's cache folder for the program (~/.cache/Vardel).
QString writeJournalFolder();

// Finishes what killed writers left in `folder`: a file caught between its two writes
// is put back as it was before; one whose write had gone through completely, or not at
// all, is left as it is. A file changed since by something else is left alone too.
// Journals still held by a running writer are not touched. Returns one line per file
// that was put back or could not be, for the user.
QStringList recoverInterruptedWrites(const QString& folder = writeJournalFolder());
