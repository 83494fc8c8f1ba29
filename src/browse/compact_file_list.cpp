/*
 * Keeps one small entry per file that refers by index and offset to a shared folder list and name
 * buffer. add fills all three together, the accessors build names and paths on request, and
 * sortByPath reorders the entries alone. Offsets rather than pointers keep the entries valid when
 * the name buffer reallocates.
 */
#include "browse/compact_file_list.h"

#include <algorithm>

namespace {
// a1 + a2 against b1 + b2, code unit by code unit, without joining them.
bool joinedLess(QStringView a1, QStringView a2, QStringView b1, QStringView b2)
{
    const qsizetype aSize = a1.size() + a2.size();
    const qsizetype bSize = b1.size() + b2.size();
    const qsizetype common = std::min(aSize, bSize);
    for (qsizetype k = 0; k < common; ++k) {
        const char16_t a = k < a1.size() ? a1[k].unicode() : a2[k - a1.size()].unicode();
        const char16_t b = k < b1.size() ? b1[k].unicode() : b2[k - b1.size()].unicode();
        if (a != b)
            return a < b;
    }
    return aSize < bSize;
}
} // namespace

void CompactFileList::add(const QString& folderBase, QStringView name, qint64 length)
{
    // Only the last folder is compared, so one that comes back after another is stored again.
    if (folders_.isEmpty() || folders_.constLast() != folderBase)
        folders_.append(folderBase);
    // Grown by doubling, so the buffer costs at most twice the names while it grows.
    names_.insert(names_.end(), name.utf16(), name.utf16() + name.size());
    entries_.push_back(Entry{quint64(names_.size() - size_t(name.size())), quint32(name.size()),
                             quint32(folders_.size() - 1), length});
}

FoundFileSink CompactFileList::adder()
{
    // The sink captures this, so the list must stay alive and in place while it is used.
    return [this](const QString& folderBase, const QString& name, qint64 length) { add(folderBase, name, length); };
}

QString CompactFileList::path(int i) const
{
    const Entry& e = entries_[size_t(i)];
    const QString& folder = folders_.at(e.folder);
    QString path;
    path.reserve(folder.size() + qsizetype(e.nameLength));
    path.append(folder).append(nameView(e));
    return path;
}

const QString& CompactFileList::folderBase(int i) const { return folders_.at(entries_[size_t(i)].folder); }

QString CompactFileList::name(int i) const { return nameView(entries_[size_t(i)]).toString(); }

void CompactFileList::sortByPath()
{
    std::stable_sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
        const QString& fa = folders_.at(a.folder);
        const QString& fb = folders_.at(b.folder);
        if (a.folder == b.folder)
            return nameView(a) < nameView(b);
        // Comparing folders first would put /m/b.mp3 before /m/a/x.mp3; the joined paths differ at
        // index 3, where a sorts before b.
        return joinedLess(fa, nameView(a), fb, nameView(b));
    });
}
