#include "browse/path_history.h"

#include "app/settings_store.h"

namespace {
QString keyOf(int i) { return QString::number(i); }

// Linux file systems tell "Music" from "music": two spellings are two folders.
bool sameFolder(const QString& a, const QString& b) { return a == b; }

// Removes keys from `first` on while they hold a value. The loader stops at the first
// empty key, so a gap is enough to end the history.
void deleteKeysFrom(const QString& section, int first)
{
    for (int i = first; !Get_Setting(section, keyOf(i)).isEmpty(); ++i)
        Delete_Setting(section, keyOf(i));
}
} // namespace

QStringList loadPathHistory(const QString& section)
{
    QStringList entries;
    for (int i = 0; i < PathHistoryShown; ++i) {
        const QString value = Get_Setting(section, keyOf(i));
        if (value.isEmpty())
            break;
        entries.append(value);
    }
    return entries;
}

QStringList insertIntoPathHistory(const QStringList& currentBoxEntries, const QString& path,
                                  const QString& section)
{
    // An empty key "0" would end the history before its first entry.
    if (path.isEmpty())
        return loadPathHistory(section);
    int key = 0;
    for (const QString& entry : currentBoxEntries) {
        if (!sameFolder(entry, path))
            Save_Setting(section, keyOf(++key), entry);
    }
    Save_Setting(section, keyOf(0), path);
    deleteKeysFrom(section, key + 1);
    return loadPathHistory(section);
}

void clearPathHistory(int count, const QString& section)
{
    for (int i = 0; i < count; ++i)
        Delete_Setting(section, keyOf(i));
    // Entries the box dropped after a failed opening are still in the store behind them.
    for (int i = count; i <= PathHistoryShown; ++i)
        if (!Get_Setting(section, keyOf(i)).isEmpty())
            Delete_Setting(section, keyOf(i));
}

PathCompletion completePath(const QStringList& entries, const QString& boxText, int typedLength)
{
    const QString typed = boxText.trimmed();
    const QString t = typed.toUpper();
    const int n = static_cast<int>(typed.size());
    // TypedLength counts what the user typed, never the completed part. A key typed over a
    // completion's selection then makes the text one longer than what was typed, and is
    // completed again; Backspace, which removes the selection, leaves the text no longer
    // than that, and is not.
    PathCompletion result;
    result.typedLength = n;
    if (n <= typedLength)
        return result;
    for (const QString& entry : entries) {
        const QString c = entry.endsWith(u'/') ? entry : entry + u'/';
        if (c.left(n).toUpper() == t && c.toUpper() != t) {
            result.text = c;
            result.selectionStart = n;
            return result;
        }
    }
    return result;
}
