#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// The file an export writes: UTF-8 without a byte-order mark, each line ended by CR LF.
// Lines for a file are handed to the system in blocks of about 64 KiB (a write per row
// cost a large tree an eighth of its time), those for standard output one by one; either way
// every line handed over before a failure (a full disk, a removed medium) stays in the
// file, and the lines that went out whole are counted. A file never ends in part of a
// line: what a failed write left of one is cut off.
class CsvOutputFile {
public:
    CsvOutputFile() = default;
    ~CsvOutputFile();
    CsvOutputFile(const CsvOutputFile&) = delete;
    CsvOutputFile& operator=(const CsvOutputFile&) = delete;

    // Creates the file when missing; `append` keeps what it holds, else it starts empty.
    bool open(const QString& path, bool append);
    // Standard output (the file descriptor is not closed). For a terminal, control
    // characters inside the lines other than CR and LF are written as escapes, so that
    // no value can send the terminal an escape sequence.
    void openStandardOutput(bool terminal = false);
    // False once a write failed (error() says why). A `counted` line counts in
    // countedLinesOut() once all of it went out.
    bool writeLine(const QString& line, bool counted = false);
    // Hands what is held to the system; false when a write failed.
    bool flush();
    // The counted lines that went out whole.
    int countedLinesOut() const { return countedOut_; }
    // Writes what is held; false when that or the system's last writes failed.
    bool close();
    bool isOpen() const { return fd_ >= 0; }
    // The system's reason for the last failure.
    QString error() const { return error_; }
    // Device, inode and length of the open file, so that a scan can leave it out.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 length = 0;
    };
    std::optional<Identity> identity() const;

private:
    int fd_ = -1;
    bool ownsFd_ = false;
    bool terminal_ = false;
    bool failed_ = false;
    QString error_;
    QByteArray held_;
    // Where each held line ends in held_, and whether it counts.
    QList<std::pair<qsizetype, bool>> lineEnds_;
    int countedOut_ = 0;
};

// True when something exists at `path` (the export's Test_File).
bool exportFileExists(const QString& path);
