#include "browse/path_history.h"

#include "common/settings_store.h"

namespace {
QString keyOf(int i) { return QString::number(i); }

// Linux file systems tell "Music" from "music": two spellings are two folders.
bool sameFolder(const QString& a, const QString& b) { return a == b; }

// The keys from `first` on that hold a value. The loader stops at the first empty key,
// so a gap is enough to end the history.
QStringList keysFrom(const QString& section, int first)
{
    QStringList keys;
    for (int i = first; !Get_Setting(section, keyOf(i)).isEmpty(); ++i)
        keys.append(keyOf(i));
    return keys;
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
    // One write of the store for the whole history: a folder is opened while it is written.
    QList<std::pair<QString, QString>> values;
    int key = 0;
    for (const QString& entry : currentBoxEntries) {
        if (!sameFolder(entry, path))
            values.append({keyOf(++key), entry});
    }
    values.append({keyOf(0), path});
    QStringList removed = keysFrom(section, key + 1);
    Save_Settings(section, values, removed);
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
