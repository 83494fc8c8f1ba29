#include "order/list_collator.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

ListCollator::ListCollator(const QLocale& locale)
    : collator_(locale)
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    plain_ = locale.language() == QLocale::C;
}

ListCollator::Key ListCollator::key(const QString& text) const
{
    if (plain_)
        return text.toCaseFolded();
    return collator_.sortKey(text);
}

int ListCollator::compare(const Key& a, const Key& b) const
{
    if (plain_)
        return std::get<QString>(a).compare(std::get<QString>(b), Qt::CaseSensitive);
    return std::get<QCollatorSortKey>(a).compare(std::get<QCollatorSortKey>(b));
}

int ListCollator::compare(const QString& a, const QString& b) const
{
    return compare(key(a), key(b));
}

namespace {

// Name keys are only needed to break ties, which are rare (a personal order has none),
// so each is made the first time a comparison needs it.
class LazyNameKeys {
public:
    LazyNameKeys(const QStringList& names, const ListCollator& collator)
        : names_(names), collator_(collator), keys_(size_t(names.size()))
    {
    }
    const ListCollator::Key& operator[](qsizetype i)
    {
        auto& slot = keys_[size_t(i)];
        if (!slot)
            slot = collator_.key(names_.at(i));
        return *slot;
    }

private:
    const QStringList& names_;
    const ListCollator& collator_;
    std::vector<std::optional<ListCollator::Key>> keys_;
};

QList<qsizetype> identity(qsizetype n)
{
    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), qsizetype(0));
    return order;
}

} // namespace

QList<qsizetype> orderByValueThenName(const QStringList& values, const QStringList& names,
                                      const ListCollator& collator)
{
    Q_ASSERT(values.size() == names.size());
    std::vector<ListCollator::Key> valueKeys;
    valueKeys.reserve(size_t(values.size()));
    for (const QString& value : values)
        valueKeys.push_back(collator.key(value));
    LazyNameKeys nameKeys(names, collator);

    QList<qsizetype> order = identity(values.size());
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int byValue = collator.compare(valueKeys[size_t(a)], valueKeys[size_t(b)]);
        if (byValue != 0)
            return byValue < 0;
        return collator.compare(nameKeys[a], nameKeys[b]) < 0;
    });
    return order;
}

QList<qsizetype> orderByPositionThenName(const QList<qsizetype>& positions,
                                         const QStringList& names,
                                         const ListCollator& collator)
{
    Q_ASSERT(positions.size() == names.size());
    LazyNameKeys nameKeys(names, collator);
    QList<qsizetype> order = identity(positions.size());
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (positions[a] != positions[b])
            return positions[a] < positions[b];
        return collator.compare(nameKeys[a], nameKeys[b]) < 0;
    });
    return order;
}
