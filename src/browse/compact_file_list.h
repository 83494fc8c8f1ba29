#pragma once

#include "browse/folder_scan.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

// The files of a scan kept in a few dozen bytes each instead of a clsFile's few hundred:
// every folder once, the names side by side in one buffer. A command that walks a tree
// of hundreds of thousands of files holds its list in a few MiB this way.
class CompactFileList {
public:
    // Adds one file; consecutive files of one folder share the folder's string.
    void add(const QString& folderBase, QStringView name, qint64 length);
    // A sink for scanFiles() that adds every file found.
    FoundFileSink adder();

    int count() const { return int(entries_.size()); }
    // 0 <= i < count().
    QString path(int i) const;                 // folder and name
    const QString& folderBase(int i) const;    // with its trailing "/"
    QString name(int i) const;
    qint64 length(int i) const { return entries_[size_t(i)].length; }

    // Orders the files by their whole path as QString's operator< orders it (UTF-16 code
    // units), the order of a sorted list of paths.
    void sortByPath();

private:
    struct Entry {
        quint64 nameStart;
        quint32 nameLength;
        quint32 folder;
        qint64 length;
    };
    QStringView nameView(const Entry& e) const { return QStringView(names_.data() + e.nameStart, qsizetype(e.nameLength)); }

    QStringList folders_;
    std::vector<char16_t> names_;
    std::vector<Entry> entries_;
};
