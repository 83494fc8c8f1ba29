#pragma once

#include <QString>

struct TagInfo;

// The look-in folder as typed: blanks trimmed and one trailing "/" dropped (the root "/"
// stays itself).
QString normaliseLookIn(const QString& typed);

// The file pattern as typed, always for MP3 files: "" or ".x" gives "*.mp3", a text without
// a dot gets ".mp3", and everything from the first dot on becomes ".mp3" ("*.*" gives
// "*.mp3", "Mr. B*" gives "Mr.mp3").
QString normaliseFilePattern(const QString& typed);

// The seven tag texts a file must contain, upper case; an empty one asks nothing.
struct SearchCriteria {
    QString title, artist, album, copyright, description, year, genre;

    // From the texts of the criteria fields: trimmed and upper case, the title cut to its
    // first 30 characters, the genre "[none]" counting as none.
    static SearchCriteria fromFields(const QString& title, const QString& artist, const QString& album,
                                     const QString& copyright, const QString& description,
                                     const QString& year, const QString& genre);
};

// True when every criterion occurs in the upper-cased value of its field (title, artist,
// album, the word TRUE or FALSE for the copyright flag, comment, year, genre).
bool criteriaMet(const SearchCriteria& criteria, const TagInfo& values);
