#pragma once

#include "tags/id3v2_frame_bytes.h"
#include "tags/id3v2_scan.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// Turns the frames of a tag of one ID3v2 version into frames of another: ID3v2.2 into
// ID3v2.3 or ID3v2.4, ID3v2.3 into ID3v2.4 and back, each frame into one (or, for a
// date, a few) that says the same. Within one version a frame stays as it is stored.
// What cannot be said the same way in the other version is refused, never dropped.
class FrameConverter {
public:
    FrameConverter(int from, int to) : from_(from), to_(to) {}

    // Appends `frame` as version `to` holds it; false, with refusal(), when it cannot
    // be converted without loss.
    bool convert(const Id3v2RawFrame& frame, QList<TagFrame>& out);
    const QString& refusal() const { return refusal_; }

private:
    bool refuse(const QString& reason)
    {
        if (refusal_.isEmpty())
            refusal_ = reason;
        return false;
    }
    bool convertV22(const Id3v2RawFrame& frame, QList<TagFrame>& out);
    bool convertV24(const Id3v2RawFrame& frame, QList<TagFrame>& out);
    bool reencodeV24(const QByteArray& id, quint16 status, const QByteArray& content, QList<TagFrame>& out);
    bool toV24(const TagFrame& v23, QList<TagFrame>& out);

    int from_;
    int to_;
    QString refusal_;
};

// "2004-10-12T08:30" as ID3v2.3 frames: TYER 2004 (unless `keepYear` is false), TDAT
// 1210, TIME 0830; a text that is no such date as TYER alone.
void id3v23DateFrames(const QString& tdrc, bool keepYear, QList<TagFrame>& out);

// The ID3v2.4 date of an ID3v2.3 year and the day (TDAT, "DDMM") and time (TIME,
// "HHMM") beside it: "2004-10-12T08:30". Parts that do not read as such are left out.
QString id3v24Date(const QString& year, const QString& ddmm, const QString& hhmm);

bool isValidUtf8(QByteArrayView bytes);
// Whether a text frame's content reads without loss: not UTF-8 that is not UTF-8.
bool convertsWithoutLoss(const QByteArray& textContent);
