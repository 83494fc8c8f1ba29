#include "order/order_rows.h"

#include "order/list_collator.h"
#include "order/order_paths.h"
#include "order/sort_codes.h"
#include "order/sort_keys.h"
#include "platform/native_path.h"

#include <QDateTime>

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

struct FileFacts {
    qint64 size = 0;
    qint64 modifiedSecs = 0; // since 1970-01-01 00:00 UTC
};

// One stat per file. QFileInfo would turn every time into local time first, which costs
// more than the examination itself on a large folder.
std::optional<FileFacts> examine(const QString& folder, const QString& name)
{
    const QString path = fileInFolder(folder, name);
    if (path.isEmpty())
        return std::nullopt;
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0)
        return std::nullopt;
    return FileFacts{qint64(st.st_size), qint64(st.st_mtim.tv_sec)};
}

// A file that vanished or cannot be examined ends the whole sort: half the rows keyed by
// size and half by nothing would be an order nobody asked for.
std::optional<QStringList> sizeValues(const QString& folder, const QStringList& names)
{
    QList<qint64> sizes;
    sizes.reserve(names.size());
    for (const QString& name : names) {
        const auto facts = examine(folder, name);
        if (!facts)
            return std::nullopt;
        sizes.append(facts->size);
    }
    const int width = sizeKeyWidth(sizes);
    QStringList values;
    values.reserve(sizes.size());
    for (qint64 size : sizes)
        values.append(sizeKey(size, width));
    return values;
}

std::optional<QStringList> dateValues(const QString& folder, const QStringList& names)
{
    QStringList values;
    values.reserve(names.size());
    for (const QString& name : names) {
        const auto facts = examine(folder, name);
        if (!facts)
            return std::nullopt;
        // Universal time: in the hour that repeats when summer time ends, local clock
        // texts are not in time order.
        values.append(dateKey(QDateTime::fromSecsSinceEpoch(facts->modifiedSecs, Qt::UTC)));
    }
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
                      const OrderProgress& progress)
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
        std::optional<QStringList> values;
        if (code == QLatin1String("A")) {
            values = names;
        } else if (code == QLatin1String("E")) {
            values = extensionValues(names);
        } else if (code == QLatin1String("S")) {
            values = sizeValues(folder, names);
        } else if (code == QLatin1String("D")) {
            values = dateValues(folder, names);
        } else {
            QStringList tagValues;
            if (!readTagSortValues(code, folder, names, progress, tagValues)) {
                result.stopped = true;
                return result;
            }
            values = std::move(tagValues);
        }
        if (!values)
            return result;
        order = orderByValueThenName(*values, names, collator);
    }

    QList<ListRow> ordered;
    ordered.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        ordered.append(rows.at(order.at(i)));
        if (move && order.at(i) == fromRow - 1)
            result.movedToRow = int(i + 1);
    }
    result.rows = std::move(ordered);
    result.completed = true;
    return result;
}
