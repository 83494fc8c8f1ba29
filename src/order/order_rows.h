#pragma once

#include "order/list_collator.h"
#include "order/tag_sort_values.h"

#include <QList>
#include <QString>

// A row of the file list as the sort engine sees it. The size and date columns are not
// part of it: the caller refreshes them from each row's file once the order is applied.
struct ListRow {
    QString name;   // file name with extension, no folder
    bool checked = false;
    friend bool operator==(const ListRow&, const ListRow&) = default;
};

// What the list already knows of a row's file from the folder scan, so that the size and
// date orders need not ask the file system again.
struct RowFileFacts {
    qint64 size = 0;         // the length, as the file system gives it
    qint64 modifiedSecs = 0; // last write, seconds since 1970-01-01 00:00 UTC
};

struct OrderResult {
    // The rows in their new order, each keeping its own check mark. When the ordering
    // was not completed these are the given rows, unchanged.
    QList<ListRow> rows;
    // The same as positions: rows[i] is the given row at order[i]. Empty when the
    // ordering was not completed.
    QList<qsizetype> order;
    // True when the rows were put in the order of the code. False for an unknown code,
    // an invalid move, a file whose size or date could not be read, or a stop; the caller
    // then still refreshes the rows but marks no order as applied.
    bool completed = false;
    // True when `progress` asked to stop.
    bool stopped = false;
    // After a manual move (fromRow > 0): the 1-based row now holding the moved file
    // (toRow when completed, fromRow when not). 0 for a plain sort.
    int movedToRow = 0;
};

// Puts `rows`, the files of `folder`, in the order named by `code` (see sort_codes.h).
//
// Equal values are ordered by file name; rows equal in both keep their order. Code F
// with fromRow = toRow = 0 keeps the present order (it becomes the personal order); with
// 1 <= fromRow, toRow <= rows.size() it moves the row at fromRow, whose name must be
// `movedName`, to toRow. S and D read each file's size or time; tag codes read each
// file's tag (unreadable ones sort first).
//
// `facts`, when given, holds one entry per row: S and D then take the size and time
// from it instead of examining each file.
//
// `progress` is called once before any work (0, n), for tag codes now and then while the
// tags are read (i, n), and every few thousand keys of a long list; returning false
// abandons the ordering.
//
// `direction` Descending (a second click on a column's header) turns the values' order
// round; equal values keep their name order. The personal order (F) has no direction.
OrderResult orderRows(const QString& code, const QList<ListRow>& rows, const QString& folder,
                      int fromRow, int toRow, const QString& movedName,
                      const OrderProgress& progress = {},
                      const QList<RowFileFacts>* facts = nullptr,
                      SortDirection direction = SortDirection::Ascending);
