/*
 * Sorts indexes by collation keys made once per name, so no comparison has to collate the strings
 * again. The list itself is then rebuilt through those indexes.
 */
#include "browse/folder_order.h"

#include "order/list_collator.h"

#include <algorithm>
#include <numeric>
#include <vector>

QList<qsizetype> folderOrder(const QStringList& names)
{
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    if (names.size() < 2)
        return order;
    const ListCollator collator(QLocale(), ListCollator::Numbers::ByValue);
    std::vector<ListCollator::Key> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& name : names)
        keys.push_back(collator.key(name));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = collator.compare(keys[size_t(a)], keys[size_t(b)]);
        // std::sort is not stable, so names with equal keys are ordered by their exact text, which
        // leaves only identical names interchangeable.
        return c != 0 ? c < 0 : names.at(a) < names.at(b);
    });
    return order;
}

void sortInFolderOrder(QStringList& names)
{
    const QList<qsizetype> order = folderOrder(names);
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype i : order)
        sorted.append(names.at(i));
    names = std::move(sorted);
}
