/*
 * Builds the panel's lines from a tag and from size and date texts made beforehand, fetching each
 * label through the caller's lookup. Title, year, artist, album, genre and comment keep their
 * label even when the value is empty, while track, time and the extra line then stay empty.
 */
#include "browse/info_panel_texts.h"

#include <QStringList>

#include <cmath>

namespace {
QString padded(QString label, qsizetype minimum)
{
    // Adds one space at most, whatever the shortfall: a label of 4 with a minimum of 6 ends at 5.
    if (label.size() < minimum)
        label += u' ';
    return label;
}
} // namespace

InfoPanelTexts infoPanelTexts(const TagInfo& tag, const QString& sizeText, const QString& dateText,
                              const MessageLookup& m)
{
    InfoPanelTexts t;
    t.dim = m(50, QStringLiteral("Size")) + QStringLiteral(" : ") + sizeText;
    t.date = m(51, QStringLiteral("Date")) + u' ' + dateText;
    t.title = padded(m(551, QStringLiteral("Title")), 6) + QStringLiteral("  : ") + tag.title;
    t.year = m(558, QStringLiteral("Year")) + QStringLiteral(" : ") + tag.year;
    // The track as the file stores it ("5/14", "A1"); an untagged file has none, and
    // nothing is shown rather than "Track 0".
    const QString track = !tag.trackText.trimmed().isEmpty() ? tag.trackText.trimmed() : tag.track.trimmed();
    if (!track.isEmpty() && track != QLatin1String("0"))
        t.track = m(211, QStringLiteral("Track")) + u' ' + track;
    // Nested so that up to two spaces can be added: "Artist" grows from 6 to 8 characters, a label
    // of 7 gains one, a longer one none.
    t.artist = padded(padded(m(552, QStringLiteral("Artist")), 7), 8) + QStringLiteral(" : ") + tag.artist;
    t.copyrightMark = tag.copyright;
    if (!tag.copyright.isEmpty() && !tag.artist.isEmpty()) {
        t.copyrightMark = tag.artist;
        t.artist += QStringLiteral(" (c)");
    }
    t.album = m(555, QStringLiteral("Album")) + QStringLiteral("  : ") + tag.album;
    t.genre = padded(m(557, QStringLiteral("Genre")), 6) + QStringLiteral(" : ") + tag.genre;
    t.comment = m(20602, QStringLiteral("Comm")) + QStringLiteral("  : ") + tag.comment;
    QStringList more;
    if (!tag.albumArtist.isEmpty())
        more << tag.albumArtist;
    if (!tag.composer.isEmpty())
        more << m(20841, QStringLiteral("Composer")) + QStringLiteral(": ") + tag.composer;
    if (!tag.disc.isEmpty())
        more << m(20842, QStringLiteral("Disc")) + u' ' + tag.disc;
    t.more = more.join(QStringLiteral(" \u00b7 "));
    t.time = playingTimeText(tag.duration, m(559, QStringLiteral("Time")));
    return t;
}

QString playingTimeText(double durationMs, const QString& timeLabel)
{
    if (durationMs == 0)
        return {};
    // Both parts are cut, not rounded: 187,900 ms gives 3 minutes, then 7,900 ms left give 7
    // seconds.
    const qint64 minutes = qint64(std::floor(durationMs / 60000.0));
    const qint64 seconds = qint64(std::floor((durationMs - double(minutes) * 60000.0) / 1000.0));
    const QString s = seconds < 10 ? QStringLiteral("0") + QString::number(seconds) : QString::number(seconds);
    return timeLabel + QStringLiteral(" : ") + QString::number(minutes) + QStringLiteral("' ") + s + u'"';
}

QString countText(int fileCount, int checkedCount, const QString& selectedWord, const QString& filesWord)
{
    return QString::number(fileCount) + u' ' + filesWord + QStringLiteral(" - ") + QString::number(checkedCount) + u' '
           + selectedWord;
}

QString fileExtensionField(const QString& fileName)
{
    QString last = fileName.right(4).toUpper();
    // The dot is sought only in the last four characters: "x.flac" has none there and gives
    // "FLAC", while "a.gz" gives "GZ".
    const qsizetype dot = last.indexOf(u'.');
    if (dot >= 0)
        last = last.mid(dot + 1);
    return last;
}
