#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// The file an export writes: UTF-8 without a byte-order mark, each line ended by CR LF and
// handed to the system at once, so that the lines written before a failure (a full disk, a
// removed medium) stay in the file.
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
    bool writeLine(const QString& line);
    // False when the system reports a failure of the last writes at closing.
    bool close();
    bool isOpen() const { return fd_ >= 0; }
    // The system's reason for the last failure.
    QString error() const { return error_; }
    // Device and inode of the open file, so that a scan can leave it out.
    std::optional<std::pair<quint64, quint64>> identity() const;

private:
    int fd_ = -1;
    bool ownsFd_ = false;
    bool terminal_ = false;
    QString error_;
};

// True when something exists at `path` (the export's Test_File).
bool exportFileExists(const QString& path);
