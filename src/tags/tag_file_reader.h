#pragma once

#include "tags/id3v2_scan.h"
#include "tags/mpeg_audio_probe.h"

#include <QList>
#include <QString>

// The values of an ID3v1 (or ID3v1.1) tag, as texts.
struct Id3v1Values {
    bool present = false;
    QString title, artist, album, year, comment;
    int track = 0;        // 0 when the tag is ID3v1.0 or has none
    int genreNumber = 255;
    QByteArray block;     // the 128 bytes as stored, for a write that changes only some fields
};

// One ID3v2 frame as the component lists it.
struct ListedFrame {
    QByteArray id;        // the ID3v2.3 id (ID3v2.2 ids converted), or the id as stored
    QString text;
};

// Everything one read of a file learns about its tags and audio.
struct FileTags {
    Id3v2Scan tag;                 // the first ID3v2 tag (usually at offset 0)
    QList<Id3v2Scan> followingTags;// further ID3v2 tags right behind it
    qint64 tagsEnd = 0;            // where the leading tags end
    Id3v1Values v1;
    QList<ListedFrame> frames;     // the frames of all those tags in file order
    MpegAudioInfo audio;
    qint64 fileSize = 0;
    // What the read left out to stay within its bounds, one sentence each.
    QStringList notes;
};

// What one read of a file covers besides the tag values.
struct FileReadScope {
    // The exact length of the MPEG stream, which for a stream without a Xing/VBRI header
    // may mean counting its frames.
    bool measureLength = false;
    // A text for every frame, also pictures, private data and user texts, from TagLib's
    // parse of the tag. Without it those frames are listed with an empty text (user
    // texts and links with the raw walk's own reading): the values never need them, and
    // TagLib's parse costs about as much as all the rest of a read.
    bool describeFrames = true;
};

// Reads `path` through a read-only stream: the ID3v2 tags at its start (or where
// TagLib finds one after leading junk), the ID3v1 tag, and the MPEG stream.
// False with a reason when the file cannot be read.
bool readFileTags(const QString& path, const FileReadScope& scope, FileTags& out, QString* error);

// The ID3v1 tag held in the 128 bytes `block`.
Id3v1Values parseId3v1(const QByteArray& block);
