#pragma once

#include "tags/write_policy.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The ID3 tag component (EzyID3Pro1): one file at a time, read through a read-only
// stream, written with the tag versions its write policy asks for (by default those
// the file has) keeping every other frame and the audio intact.
class TagComponent {
public:
    TagComponent();
    ~TagComponent();
    TagComponent(const TagComponent&) = delete;
    TagComponent& operator=(const TagComponent&) = delete;

    // The file to work on; "" releases it. No file stays open between calls.
    void SetFile(const QString& path);
    QString File() const;
    // Forgets the file and every value read or put.
    void Release();

    // Reads the set file's tags into the properties. False (with lastError()) when the
    // file cannot be opened for reading or its tag cannot be parsed at all.
    bool ReadTag();
    // Writes the properties into the set file. False (with lastError()) when the write
    // was refused or failed; the file is then exactly as it was.
    bool WriteTag();
    QString lastError() const;
    // What the last ReadTag left unread to stay within its bounds (a tag of too many
    // frames, compressed frames past the unpacking budget), or what the last WriteTag
    // left out of the new tag (frames that carried no data); one sentence each.
    QStringList notes() const;
    // Called now and then while a large file is written, so a window stays responsive.
    void setLetEventsRun(std::function<void()> letEventsRun);
    // The tag versions and times WriteTag keeps or sets; kept across files and Release.
    void setWritePolicy(const WritePolicy& policy);
    WritePolicy writePolicy() const;

    QString Title() const;
    QString Artist() const;
    QString Album() const;
    QString Year() const;
    QString Comment() const;
    QString Genre() const;
    int Track() const;
    // The track as the file stores it ("5/14", "A1"), or the number put; "" when none.
    QString TrackText() const;
    // Values only ID3v2 holds, as the file stores them: album artist, composer, disc ("1/2").
    QString AlbumArtist() const;
    QString Composer() const;
    QString Disc() const;
    void setTitle(const QString& v);
    void setArtist(const QString& v);
    void setAlbum(const QString& v);
    void setYear(const QString& v);
    void setComment(const QString& v);
    void setGenre(const QString& v);
    void setTrack(qint16 v);

    // With this set, ReadTag also measures the playing time (counting the frames of a
    // stream without a Xing/VBRI header), so one open of the file serves both.
    void setMeasureDuration(bool measure);
    double DurationMs() const;  // after ReadTag with setMeasureDuration(true); 0 when unknown

    // On by default: ReadTag gives every frame a text, also pictures, private data and
    // user texts. Readers that only want the values turn it off; those frames then read
    // as empty, and a read costs about half as much.
    void setDescribeFrames(bool describe);

    int TagVersion() const;   // 2 or 3 when ID3v2 frames are available
    bool CopyrightBit() const;
    int Bitrate() const;      // kbit/s
    int Frequency() const;    // Hz

    // The frames of the first ID3v2 tag, the one the values come from.
    int FrameCount() const;
    QString FrameId(int i) const;   // i = 1 … FrameCount
    QString FrameText(int i) const;

    // "(17)", "17", "(17)Rock", "Rock", "(4)(9)" … → the genre's name.
    static QString GenreName(const QString& tconText);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The single character the program writes for an empty text field.
inline constexpr QChar EmptyFieldMarker = QChar(0x1A);
