/*
 * Turns texts into keys that can be compared cheaply, and sorts row indexes by those keys. A
 * ListCollator's settings are fixed in its constructor, and they decide which of two key forms it
 * makes and compares. Each ordering function starts from the indexes 0 to n-1 and sorts those,
 * leaving the values and names untouched. The two that take a progress callback sort by value
 * first and then reorder each run of equal values by name, while the one for positions decides
 * both in a single comparison.
 */
#include "order/list_collator.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

// The options are set before any key is made, because a key carries the rules in force at its
// making and would not compare properly with one made under others.
ListCollator::ListCollator(const QLocale& locale, Numbers numbers)
    : collator_(locale)
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    numbersByValue_ = numbers == Numbers::ByValue;
    collator_.setNumericMode(numbersByValue_);
    plain_ = locale.language() == QLocale::C;
}

namespace {
// Only ASCII digits count; QChar::isDigit would also accept digits of other scripts, whose code
// points do not follow the "0" to "9" order the key relies on.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The case-folded text with every run of digits written so that comparing code points
// compares the numbers: "0" in the digits' place, then the count of digits left once
// leading zeros are dropped, then those digits. Two keys that agree up to a run meet
// there with both counts side by side, so the shorter number comes first.
QString numberOrderedKey(const QString& text)
{
    const QString folded = text.toCaseFolded();
    QString key;
    key.reserve(folded.size() + 8);
    for (qsizetype i = 0; i < folded.size();) {
        if (!isDigit(folded.at(i))) {
            key += folded.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < folded.size() && isDigit(folded.at(end)))
            ++end;
        qsizetype first = i;
        while (first < end - 1 && folded.at(first) == u'0')
            ++first;
        // The "0" makes a number sort against letters and signs where a digit would. For "a10" the
        // key is "a", "0", the count 2, "10"; for "a2" it is "a", "0", the count 1, "2", so "a2"
        // comes first. "02" gives the same key as "2", and "000" keeps its last zero.
        key += u'0';
        key += QChar(char16_t(std::min<qsizetype>(end - first, 0xFFFF)));
        key += QStringView(folded).sliced(first, end - first);
        i = end;
    }
    return key;
}
} // namespace

ListCollator::Key ListCollator::key(const QString& text) const
{
    if (plain_)
        return numbersByValue_ ? numberOrderedKey(text) : text.toCaseFolded();
    return collator_.sortKey(text);
}

// Both keys must come from a collator of the same kind: std::get throws when a key holds the other
// form.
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
        // The vector is sized once and never grows, so a reference returned for one row stays
        // valid while the key of another is made within the same comparison.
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

namespace {

// A list with fewer keys than this never calls the progress callback.
constexpr int KeysBetweenBreaths = 2048;

// Rows with equal values (runs of `order` for which `same` holds) are put in name order.
// Only their names get keys: ties are rare for sizes and dates, common for tag values.
template <typename Same>
bool breakTiesByName(QList<qsizetype>& order, Same same, const QStringList& names,
                     const ListCollator& collator, const KeyProgress& progress)
{
    const qsizetype n = order.size();
    // Indexed by row, not by place in `order`, so a key stays with its row while the run is being
    // sorted.
    std::vector<std::optional<ListCollator::Key>> nameKeys(size_t(names.size()));
    int made = 0;
    for (qsizetype begin = 0; begin < n;) {
        qsizetype end = begin + 1;
        while (end < n && same(order[begin], order[end]))
            ++end;
        if (end - begin > 1) {
            for (qsizetype i = begin; i < end; ++i) {
                nameKeys[size_t(order[i])] = collator.key(names.at(order[i]));
                // `made` counts across all runs, so many short ties still reach the callback. On
                // false, `order` is only partly in name order and the callers discard it.
                if (++made % KeysBetweenBreaths == 0 && progress && !progress())
                    return false;
            }
            std::stable_sort(order.begin() + begin, order.begin() + end, [&](qsizetype a, qsizetype b) {
                return collator.compare(*nameKeys[size_t(a)], *nameKeys[size_t(b)]) < 0;
            });
        }
        begin = end;
    }
    return true;
}

} // namespace

std::optional<QList<qsizetype>> orderByValueThenName(const QStringList& values,
                                                     const QStringList& names,
                                                     const ListCollator& collator,
                                                     const KeyProgress& progress,
                                                     SortDirection direction)
{
    // Values and names are matched by row index, so both lists must have the same length.
    Q_ASSERT(values.size() == names.size());
    std::vector<ListCollator::Key> valueKeys;
    valueKeys.reserve(size_t(values.size()));
    for (const QString& value : values) {
        valueKeys.push_back(collator.key(value));
        if (valueKeys.size() % KeysBetweenBreaths == 0 && progress && !progress())
            return std::nullopt;
    }
    QList<qsizetype> order = identity(values.size());
    // Turning the sign, rather than reversing the finished list, keeps equal rows in their present
    // order: the values "b", "a", "b" in descending order give rows 0, 2, 1.
    const int sign = direction == SortDirection::Descending ? -1 : 1;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return sign * collator.compare(valueKeys[size_t(a)], valueKeys[size_t(b)]) < 0;
    });
    const auto same = [&](qsizetype a, qsizetype b) {
        return collator.compare(valueKeys[size_t(a)], valueKeys[size_t(b)]) == 0;
    };
    if (!breakTiesByName(order, same, names, collator, progress))
        return std::nullopt;
    return order;
}

QList<qsizetype> orderByValueThenName(const QStringList& values, const QStringList& names,
                                      const ListCollator& collator)
{
    // With an empty callback nothing can abandon the ordering, so the result always holds a value.
    return *orderByValueThenName(values, names, collator, {});
}

std::optional<QList<qsizetype>> orderByNumberThenName(const QList<qint64>& values,
                                                      const QStringList& names,
                                                      const ListCollator& collator,
                                                      const KeyProgress& progress,
                                                      SortDirection direction)
{
    Q_ASSERT(values.size() == names.size());
    QList<qsizetype> order = identity(values.size());
    const bool descending = direction == SortDirection::Descending;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        // Swapping the operands keeps the comparison strict, so equal numbers stay in row order:
        // 5, 9, 5 descending gives rows 1, 0, 2 before names are looked at.
        return descending ? values[b] < values[a] : values[a] < values[b];
    });
    const auto same = [&](qsizetype a, qsizetype b) { return values[a] == values[b]; };
    if (!breakTiesByName(order, same, names, collator, progress))
        return std::nullopt;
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
        // Reached only for equal positions: positions 3, 1, 3 with names "c", "b", "a" give rows
        // 1, 2, 0, and no key is made for "b".
        return collator.compare(nameKeys[a], nameKeys[b]) < 0;
    });
    return order;
}
