#pragma once

#include <QString>

// The tag values of the file last read, as texts, and its playing time.
struct TagInfo {
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
    QString track;     // whole decimal number; "0" when the file has none
    QString trackText; // the track as stored ("5/14", "A1"); "" when the file has none
    QString genre;     // a genre name, never a number
    QString copyright; // "(c)" when the copyright flag is set (the panel may replace it)
    QString albumArtist; // TPE2
    QString composer;    // TCOM
    QString disc;        // TPOS as stored ("1/2"); "" when the file has none
    double duration = 0; // milliseconds; 0 when unknown

    void clear() { *this = TagInfo{}; }
};
