/*
 * Turns one read of a file into plain values. The ID3v2 frames are walked in stored order and each
 * fills its slot at most once; ID3v1 then fills what came out empty. The slots are optionals
 * because a frame with empty text still counts as found and shuts out later frames of its kind,
 * though not ID3v1.
 */
#include "tags/tag_values.h"

#include "tags/genre_table.h"
#include "tags/id3_text.h"

#include <optional>

int leadingTrackNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype digits = 0;
    // Nine digits at most keep the number within an int: "1234567890" gives 123456789.
    while (digits < t.size() && t.at(digits) >= u'0' && t.at(digits) <= u'9' && digits < 9)
        ++digits;
    return digits == 0 ? 0 : t.left(digits).toInt();
}

QString yearPart(const QString& dateText)
{
    const QString t = dateText.trimmed();
    qsizetype end = t.size();
    // Starting at 1 leaves a leading separator inside the part, so the digit check below turns
    // "-2004" into an empty text.
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t.at(i) == u'-' || t.at(i) == u'T' || t.at(i) == u' ') {
            end = i;
            break;
        }
    }
    // A date written some other way ("Oct 3, 1995") has no year where one is looked for.
    for (qsizetype i = 0; i < end; ++i) {
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return QString();
    }
    return t.left(end);
}

TagValues tagValuesOf(const FileTags& tags)
{
    const Id3v2Scan& v2 = tags.tag;
    std::optional<QString> title, artist, album, year, genre, trackText, comment, albumArtist, composer, disc;
    for (qsizetype i = 0; i < v2.frames.size(); ++i) {
        const Id3v2RawFrame& frame = v2.frames.at(i);
        const QByteArray& id = frame.id23.isEmpty() ? frame.id : frame.id23;
        if (id == "COMM") {
            id3text::Comment c;
            // A comment that has a description leaves the slot unset, so a later one without a
            // description can still fill it.
            if (!comment && id3text::parseComment(frame.content(v2.major), c) && c.description.isEmpty())
                comment = c.text;
            continue;
        }
        std::optional<QString>* slot = id == "TIT2" ? &title
            : id == "TPE1"                          ? &artist
            : id == "TALB"                          ? &album
            : (id == "TYER" || id == "TDRC")        ? &year
            : id == "TCON"                          ? &genre
            : id == "TRCK"                          ? &trackText
            : id == "TPE2"                          ? &albumArtist
            : id == "TCOM"                          ? &composer
            : id == "TPOS"                          ? &disc
                                                    : nullptr;
        if (!slot || slot->has_value())
            continue;
        QStringList values;
        // One index serves both lists, so tags.frames must run parallel to v2.frames. Without a
        // text there, the slot becomes empty but set.
        if (frame.compressed(v2.major) || frame.encrypted(v2.major)) {
            // Only TagLib's reading of the frame (inflated) is known.
            if (i < tags.frames.size() && !tags.frames.at(i).text.isEmpty())
                values = QStringList{tags.frames.at(i).text};
        } else {
            values = id3text::textFrameValues(frame.content(v2.major));
        }
        if (slot == &genre)
            *slot = values.isEmpty() ? QString() : genreNameFromTcon(values.first());
        else if (slot == &year)
            *slot = id == "TDRC" ? yearPart(values.join(u'/')) : values.join(u'/').trimmed();
        else
            *slot = values.join(u'/');
    }

    TagValues v;
    v.title = title.value_or(QString());
    v.artist = artist.value_or(QString());
    v.album = album.value_or(QString());
    v.year = year.value_or(QString());
    v.genre = genre.value_or(QString());
    v.comment = comment.value_or(QString());
    v.track = trackText ? leadingTrackNumber(*trackText) : 0;
    v.trackText = trackText.value_or(QString()).trimmed();
    v.albumArtist = albumArtist.value_or(QString());
    v.composer = composer.value_or(QString());
    v.disc = disc.value_or(QString()).trimmed();

    const Id3v1Values& v1 = tags.v1;
    if (v1.present) {
        if (v.title.isEmpty()) v.title = v1.title;
        if (v.artist.isEmpty()) v.artist = v1.artist;
        if (v.album.isEmpty()) v.album = v1.album;
        if (v.year.isEmpty()) v.year = v1.year;
        if (v.comment.isEmpty()) v.comment = v1.comment;
        if (v.genre.isEmpty()) v.genre = genreNameForNumber(v1.genreNumber);
        // The number and its text fall back separately: TRCK "A1" with ID3v1 track 7 gives track 7
        // while trackText stays "A1".
        if (v.track == 0) v.track = v1.track;
        if (v.trackText.isEmpty() && v1.track > 0) v.trackText = QString::number(v1.track);
    }
    return v;
}
