#pragma once

#include <QString>

// Sort key codes: one letter naming the order of the file list.
//   F personal order   A name      E extension   S size     D date
//   T title  H artist  B album     Y year        G genre    C comment   K track
namespace sortcode {
inline constexpr QLatin1StringView AllCodes{"FAESDTHBYGCK"};
inline constexpr QLatin1StringView StoredOrderGroup{"FTHBYGCK"};
inline constexpr QLatin1StringView TagGroup{"THBYGCK"};
} // namespace sortcode

// One of the twelve codes, exactly (upper case, one letter).
bool isSortCode(const QString& code);

// Codes whose order lives in the folder's order file instead of being re-sorted on every
// load. An empty code belongs too: a program that never stored a code starts with the
// order file, and it keeps the personal order of a folder.
bool isStoredOrderCode(const QString& code);

// Codes whose keys come from every file's tag (slow, so they show progress).
bool isTagCode(const QString& code);
