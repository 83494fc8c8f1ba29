#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The Path history: folders in the settings store, keys "0", "1", … of a section ("URL" for
// the main window, "SearchURL" for the search window), "0" the most recent.

inline constexpr int PathHistoryShown = 41; // keys "0" to "40" are loaded

// Keys "0" to "40" in order, stopping at the first missing or empty one.
QStringList loadPathHistory(const QString& section = QStringLiteral("URL"));

// Puts `path` at key "0" and the entries of the path box behind it, in their order, without
// the ones equal to `path` ignoring letter case, so a folder never stands twice. Nothing is
// cut: with 41 entries in the box the oldest lands in key "41", which is never loaded.
// Keys left behind by an earlier, longer history are removed, so that they cannot reappear
// as duplicates. An empty path changes nothing. Returns the history as loadPathHistory now
// gives it.
QStringList insertIntoPathHistory(const QStringList& currentBoxEntries, const QString& path,
                                  const QString& section = QStringLiteral("URL"));

// Deletes the history: keys "0" to count - 1 (count = the entries in the box), and every key
// behind them, so that entries the box had dropped do not come back later.
void clearPathHistory(int count, const QString& section = QStringLiteral("URL"));

// Autocompletion of the path box as the user types.
struct PathCompletion {
    // The new TypedLength, always set: the length of the text the user typed (trimmed),
    // without any completed part.
    int typedLength = 0;
    // The completed box text, when an entry was found.
    std::optional<QString> text;
    // The completed part, to be selected: from here to the end of `text`.
    int selectionStart = 0;
};

// `entries` are the box's list entries in order, `boxText` the text now in the box and
// `typedLength` the TypedLength before this change (the text's length after the box is
// loaded). The first entry (plus "/"; an entry already ending in "/" gets none) that begins
// with the trimmed box text, ignoring letter case, and is more than that text, completes
// it. A text no longer than TypedLength means the user is deleting (Backspace on a
// completion removes just the selected part), and nothing is completed.
PathCompletion completePath(const QStringList& entries, const QString& boxText, int typedLength);
