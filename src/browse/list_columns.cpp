/*
 * Describes the file list's columns in one table and turns what was read from a file into cell
 * texts and sort numbers. Both directions of the settings text go through the table:
 * columnLayoutText() writes each shown column's key and width, and parseColumnLayout() looks the
 * keys up again and drops what it cannot use. The two cell functions take the same TagCells, and
 * answer with an empty text or 0 until the file was read.
 */
#include "browse/list_columns.h"

#include <QStringList>

#include <algorithm>

namespace {
using namespace Qt::StringLiterals;

const QList<ListColumnInfo>& table()
{
    // The first row must stay the name column, because listColumnInfo() falls back to it for a
    // column the table lacks. The rows stand in menu order, not in the order of the enum (Size is
    // 1 but stands near the end), so int(column) is no index into this table.
    static const QList<ListColumnInfo> columns{
        {ListColumn::Name, "name"_L1, 21412, "File name"_L1, u'A', false, false},
        {ListColumn::Title, "title"_L1, 21400, "Title"_L1, u'T', false, true},
        {ListColumn::Artist, "artist"_L1, 21401, "Artist"_L1, u'H', false, true},
        {ListColumn::Album, "album"_L1, 21402, "Album"_L1, u'B', false, true},
        {ListColumn::AlbumArtist, "albumartist"_L1, 21403, "Album artist"_L1, QChar(), false, true},
        {ListColumn::Track, "track"_L1, 21404, "Track"_L1, u'K', true, true},
        {ListColumn::Disc, "disc"_L1, 21405, "Disc"_L1, QChar(), true, true},
        {ListColumn::Year, "year"_L1, 21406, "Year"_L1, u'Y', false, true},
        {ListColumn::Genre, "genre"_L1, 21407, "Genre"_L1, u'G', false, true},
        {ListColumn::Composer, "composer"_L1, 21408, "Composer"_L1, QChar(), false, true},
        {ListColumn::Comment, "comment"_L1, 21409, "Comment"_L1, u'C', false, true},
        {ListColumn::Duration, "duration"_L1, 21410, "Duration"_L1, QChar(), true, true},
        {ListColumn::BitRate, "bitrate"_L1, 21411, "Bit rate"_L1, QChar(), true, true},
        {ListColumn::Size, "size"_L1, 21413, "Size"_L1, u'S', true, false},
        {ListColumn::Date, "date"_L1, 21414, "Date"_L1, u'D', false, false},
    };
    return columns;
}

// The leading number of a text such as "2/3" or "07".
qint64 leadingNumber(const QString& text)
{
    qint64 value = 0;
    for (QChar c : text.trimmed()) {
        // The limit is tested before the next digit is added: a value of at most 1,000,000,000
        // grows to at most 10,000,000,009, which fits in 64 bits. A text that does not begin with
        // a digit, such as "A1" or "-3", gives 0.
        if (c < u'0' || c > u'9' || value > 1'000'000'000)
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
} // namespace

const QList<ListColumnInfo>& listColumns() { return table(); }

const ListColumnInfo& listColumnInfo(ListColumn column)
{
    for (const ListColumnInfo& info : table())
        if (info.column == column)
            return info;
    return table().front();
}

ListColumnLayout defaultColumnLayout()
{
    return {{ListColumn::Name, ListColumn::Size, ListColumn::Date}, {}};
}

QString columnLayoutText(const ListColumnLayout& layout)
{
    QStringList parts;
    for (ListColumn column : layout.shown)
        parts.append(listColumnInfo(column).key + u':' + QString::number(layout.widths.value(int(column), 0)));
    return parts.join(u',');
}

ListColumnLayout parseColumnLayout(const QString& text)
{
    ListColumnLayout layout;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString key = part.section(u':', 0, 0).trimmed();
        const auto found = std::find_if(table().begin(), table().end(),
                                        [&key](const ListColumnInfo& info) { return info.key == key; });
        // In "title:140,foo:9,title:90" the title keeps 140: "foo" matches no key, and the second
        // title is skipped together with its width. Keys must match in letter case too.
        if (found == table().end() || layout.shown.contains(found->column))
            continue;
        layout.shown.append(found->column);
        bool ok = false;
        const int width = part.section(u':', 1, 1).trimmed().toInt(&ok);
        // A width the header could not show is as good as none.
        if (ok && width > 0 && width <= 5000)
            layout.widths.insert(int(found->column), width);
    }
    if (layout.shown.isEmpty())
        return defaultColumnLayout();
    if (!layout.shown.contains(ListColumn::Name))
        layout.shown.prepend(ListColumn::Name);
    return layout;
}

QString tagCellText(ListColumn column, const TagCells& cells)
{
    if (!cells.known)
        return {};
    const TagInfo& t = cells.info;
    switch (column) {
    case ListColumn::Title: return t.title;
    case ListColumn::Artist: return t.artist;
    case ListColumn::Album: return t.album;
    case ListColumn::AlbumArtist: return t.albumArtist;
    case ListColumn::Track: return t.trackText;
    case ListColumn::Disc: return t.disc;
    case ListColumn::Year: return t.year;
    case ListColumn::Genre: return t.genre;
    case ListColumn::Composer: return t.composer;
    case ListColumn::Comment: return t.comment;
    case ListColumn::Duration: {
        if (t.duration <= 0)
            return {};
        // Rounded to whole seconds, and minutes are not split into hours: 188000 gives 188 and
        // "3:08", 3725000 gives "62:05".
        const qint64 seconds = qint64(t.duration / 1000 + 0.5);
        return QString::number(seconds / 60) + u':' + QString::number(seconds % 60).rightJustified(2, u'0');
    }
    case ListColumn::BitRate:
        return cells.bitrateKbps > 0 ? QString::number(cells.bitrateKbps) + " kbps"_L1 : QString();
    default: return {};
    }
}

qint64 tagCellNumber(ListColumn column, const TagCells& cells)
{
    if (!cells.known)
        return 0;
    switch (column) {
    case ListColumn::Track: return leadingNumber(cells.info.track);
    case ListColumn::Disc: return leadingNumber(cells.info.disc);
    // The length is not rounded to seconds here, so files whose cells look alike still have an
    // order: 188000 and 188200 both show "3:08".
    case ListColumn::Duration: return qint64(cells.info.duration);
    case ListColumn::BitRate: return cells.bitrateKbps;
    default: return 0;
    }
}
