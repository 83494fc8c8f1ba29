#pragma once

#include "tags/tag_file_reader.h"

#include <QString>

// The values the program works with, as one read of a file gives them: the first
// frame of each kind in the ID3v2 tag, ID3v1 where the ID3v2 tag leaves a value empty.
struct TagValues {
    QString title, artist, album, year, comment, genre;
    int track = 0;
    // The track as stored ("5/14", "A1", "07"), or the ID3v1 number; "" when none.
    QString trackText;
    // Only ID3v2 holds these: TPE2, TCOM and TPOS ("1/2") as stored.
    QString albumArtist, composer, disc;
};

TagValues tagValuesOf(const FileTags& tags);

// The leading whole number of a track text ("3/12" → 3); 0 when there is none.
int leadingTrackNumber(const QString& text);

// The year part of a date frame's text ("2004-10-12T08:00" → "2004"); empty when the
// text does not begin with one ("Oct 3, 1995").
QString yearPart(const QString& dateText);
