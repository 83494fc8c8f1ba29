#pragma once

#include "tags/tag_info.h"

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

// The columns the file list can show. The number of each is its column in the list's
// model: name, size and date come first as they always did (3 is an empty column kept
// hidden), the tag columns follow.
enum class ListColumn {
    Name = 0,
    Size = 1,
    Date = 2,
    Spare = 3,
    Title,
    Artist,
    Album,
    AlbumArtist,
    Track,
    Disc,
    Year,
    Genre,
    Composer,
    Comment,
    Duration,
    BitRate,
};
inline constexpr int ListColumnCount = int(ListColumn::BitRate) + 1;

struct ListColumnInfo {
    ListColumn column;
    QLatin1StringView key; // its name in the settings
    int message;           // the catalogue number of its caption
    QLatin1StringView caption; // the English caption
    // The sort engine's code of the column, or a null QChar when the engine has none.
    QChar sortCode;
    // Ordered by number (track, disc, duration, bit rate) rather than by text.
    bool numeric;
    // Its value comes from reading the file (tag or audio), not from the folder scan.
    bool read;
};

// Every column a user can choose, in the order the column menu lists them.
const QList<ListColumnInfo>& listColumns();
// The description of `column`; the name column's for Spare.
const ListColumnInfo& listColumnInfo(ListColumn column);

// Which columns the list shows, left to right, and the widths the user gave them.
struct ListColumnLayout {
    QList<ListColumn> shown;
    QMap<int, int> widths; // by column number; a column without one gets its fitted width
    friend bool operator==(const ListColumnLayout&, const ListColumnLayout&) = default;
};
// What a new user sees: name, size and date.
ListColumnLayout defaultColumnLayout();
// "name:0,title:140,size:80": the shown columns in their order with their widths (0 for
// none). Read back by parseColumnLayout; unknown names and repeats are passed over, and
// the name column is put first when the text lacks it. An empty or unusable text gives
// the default layout.
QString columnLayoutText(const ListColumnLayout& layout);
ListColumnLayout parseColumnLayout(const QString& text);

// What a file's read gives the tag columns.
struct TagCells {
    bool known = false; // false until the file was read (or found unreadable)
    TagInfo info;
    int bitrateKbps = 0;
};
// The text of `column` for a file; "" for the columns not read from the file and for a
// file not read yet.
QString tagCellText(ListColumn column, const TagCells& cells);
// The number a numeric column orders by (0 when the file has none).
qint64 tagCellNumber(ListColumn column, const TagCells& cells);
