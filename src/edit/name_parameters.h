#pragma once

#include <QString>

#include <array>

// The six values a file name is made of or split into, in their fixed order: the
// number of a parameter is its index + 1 here, its digit in "$1" … "$6" and its place
// in the settings keys.
enum class NameParameter { Genre = 1, Year, Artist, Album, Track, Title };
inline constexpr int NameParameterCount = 6;

// The token letters in parameter order: $G $Y $A $B $K $T.
inline constexpr std::array<char16_t, NameParameterCount> NameParameterLetters = {u'G', u'Y', u'A', u'B', u'K', u'T'};

// The fields a name pattern can hold besides the six parameters: $R album artist,
// $D disc, $C composer. Their values stand in the name exactly as they are.
enum class NameExtraField { AlbumArtist, Disc, Composer };
inline constexpr int NameExtraFieldCount = 3;
inline constexpr std::array<char16_t, NameExtraFieldCount> NameExtraLetters = {u'R', u'D', u'C'};
using NameExtraValues = std::array<QString, NameExtraFieldCount>;

// The parameter rows of the tag and rename dialog: what each row holds, where it stands
// (slot 1 at the top … 6 at the bottom) and whether it is ticked.
struct NameRows {
    std::array<QString, NameParameterCount> value{};
    std::array<int, NameParameterCount> slot{1, 2, 3, 4, 5, 6};
    std::array<bool, NameParameterCount> ticked{};

    QString& valueOf(NameParameter p) { return value[size_t(p) - 1]; }
    bool& tickOf(NameParameter p) { return ticked[size_t(p) - 1]; }
    int& slotOf(NameParameter p) { return slot[size_t(p) - 1]; }
};

// "$G" … "$T" and "$g" … "$t" turned into "$1" … "$6"; the digits may be written
// directly as well.
QString numberedTokens(QString pattern);
