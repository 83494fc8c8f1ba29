#pragma once

#include "tags/tag_values.h"

#include <QByteArray>

// The fields of an ID3v1 block.
enum Id3v1Field : unsigned {
    Id3v1Title = 1u << 0,
    Id3v1Artist = 1u << 1,
    Id3v1Album = 1u << 2,
    Id3v1Year = 1u << 3,
    Id3v1Comment = 1u << 4,
    Id3v1Track = 1u << 5,
    Id3v1Genre = 1u << 6,
    Id3v1AllFields = (1u << 7) - 1,
};

// `stored` (a file's 128-byte block, or nothing for a new one) with the fields of
// `fields` set from `values`, as ID3v1.1 holds them (Latin-1, cut to the field's size,
// the genre's number); every other byte stays as stored. A track number takes the last
// two bytes of the comment's 30.
QByteArray id3v1BlockWith(const QByteArray& stored, unsigned fields, const TagValues& values);
