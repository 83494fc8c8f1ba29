#include "order/order_rows.h"

#include "order/list_collator.h"
#include "order/order_paths.h"
#include "order/sort_codes.h"
#include "order/sort_keys.h"
#include "platform/native_path.h"


#include <sys/stat.h>

#include <optional>

namespace {

QStringList namesOf(const QList<ListRow>& rows)
{
    QStringList names;
    names.reserve(rows.size());
    for (const ListRow& row : rows)
        names.append(row.name);
    return names;
}

// One stat per file. QFileInfo would turn every time into local time first, which costs
// more than the examination itself on a large folder.
std::optional<RowFileFacts> examine(const QString& folder, const QString& name)
{
    const QString path = fileInFolder(folder, name);
    if (path.isEmpty())
        return std::nullopt;
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0)
        return std::nullopt;
    return RowFileFacts{qint64(st.st_size), qint64(st.st_mtim.tv_sec)};
}

// A file that vanished or cannot be examined ends the whole sort: half the rows keyed by
// size and half by nothing would be an order nobody asked for.
std::optional<QList<RowFileFacts>> examineAll(const QString& folder, const QStringList& names)
{
    QList<RowFileFacts> all;
    all.reserve(names.size());
    for (const QString& name : names) {
        const auto facts = examine(folder, name);
        if (!facts)
            return std::nullopt;
        all.append(*facts);
    }
    return all;
}

// Sizes and times are ordered as numbers: the order of their zero-padded key texts
// (sizeKey, dateKey) without making a text per row.
QList<qint64> numbersOf(const QList<RowFileFacts>& facts, bool size)
{
    QList<qint64> values;
    values.reserve(facts.size());
    for (const RowFileFacts& f : facts)
        values.append(size ? f.size : f.modifiedSecs);
    return values;
}

QStringList extensionValues(const QStringList& names)
{
    QStringList values;
    values.reserve(names.size());
    for (const QString& name : names)
        values.append(extensionField(name));
    return values;
}

} // namespace

OrderResult orderRows(const QString& code, const QList<ListRow>& rows, const QString& folder,
                      int fromRow, int toRow, const QString& movedName,
                      const OrderProgress& progress, const QList<RowFileFacts>* facts,
                      SortDirection direction)
{
    OrderResult result;
    result.rows = rows;
    const qsizetype n = rows.size();
    const bool move = code == QLatin1String("F") && fromRow > 0;
    if (move && fromRow <= n)
        result.movedToRow = fromRow;

    if (!isSortCode(code))
        return result;
    if (progress && !progress(0, int(n))) {
        result.stopped = true;
        return result;
    }

    const QStringList names = namesOf(rows);
    const ListCollator collator;
    QList<qsizetype> order;

    if (code == QLatin1String("F")) {
        const auto positions = personalPositions(n, fromRow, toRow);
        if (!positions)
            return result;
        // The caller names the row it means to move; a different name there means the
        // list changed under it, and moving another file would surprise the user.
        if (move && names.at(fromRow - 1) != movedName)
            return result;
        order = orderByPositionThenName(*positions, names, collator);
    } else {
        // After a tag sort's reading every file is done; the progress bar stays full.
        const int done = isTagCode(code) ? int(n) : 0;
        const KeyProgress breathe = [&] { return !progress || progress(done, int(n)); };
        std::optional<QList<qsizetype>> ordered;
        if (code == QLatin1String("S") || code == QLatin1String("D")) {
            std::optional<QList<RowFileFacts>> known;
            if (facts && facts->size() == n)
                known = *facts;
            else
                known = examineAll(folder, names);
            if (!known)
                return result;
            ordered = orderByNumberThenName(numbersOf(*known, code == QLatin1String("S")), names,
                                            collator, breathe, direction);
        } else {
            QStringList values;
            if (code == QLatin1String("A")) {
                values = names;
            } else if (code == QLatin1String("E")) {
                values = extensionValues(names);
            } else if (!readTagSortValues(code, folder, names, progress, values)) {
                result.stopped = true;
                return result;
            }
            ordered = orderByValueThenName(values, names, collator, breathe, direction);
        }
        if (!ordered) {
            result.stopped = true;
            return result;
        }
        order = std::move(*ordered);
    }

    QList<ListRow> ordered;
    ordered.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        ordered.append(rows.at(order.at(i)));
        if (move && order.at(i) == fromRow - 1)
            result.movedToRow = int(i + 1);
    }
    result.rows = std::move(ordered);
    result.order = std::move(order);
    result.completed = true;
    return result;
}
