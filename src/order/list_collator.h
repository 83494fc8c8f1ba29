#pragma once

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// The one text order of the file list: the user's locale, letter case ignored, the same
// for every sort code. Keys are computed once per text so that sorting thousands of rows
// compares prepared keys instead of collating the texts again on every comparison.
class ListCollator {
public:
    // How digits compare: as characters ("10" before "2"), or a run of digits as the
    // number it writes ("2" before "10", "02" equal to "2"), as a folder's names are listed.
    enum class Numbers { AsText, ByValue };

    explicit ListCollator(const QLocale& locale = QLocale(), Numbers numbers = Numbers::AsText);

    // A prepared key. In the C locale Qt's sort keys are the raw UTF-8 bytes and would not
    // ignore case, so there the key is the case-folded text compared by code point.
    using Key = std::variant<QString, QCollatorSortKey>;

    Key key(const QString& text) const;
    // Negative, zero or positive, as a text comparison.
    int compare(const Key& a, const Key& b) const;
    int compare(const QString& a, const QString& b) const;

private:
    QCollator collator_;
    bool plain_ = false;
    bool numbersByValue_ = false;
};

// A stable order of rows, given as the rows' present indexes in their new order.
//
// Rows are ordered by their value, rows with equal values by file name, rows equal in
// both keep their present order. Value and name are compared one after the other, not
// joined into one text: a value that is the beginning of another ("Love", "Love Song")
// comes first whatever the names are, just as it does in the name column.
QList<qsizetype> orderByValueThenName(const QStringList& values, const QStringList& names,
                                      const ListCollator& collator);

// Called every few thousand keys while the keys of a long list are made, so that the
// caller can let its events run; false abandons the ordering (no order is returned).
using KeyProgress = std::function<bool()>;
// Descending puts the largest value first; rows with equal values still follow in name
// order and, equal in both, in their present order, so that a second look at the same
// sort finds the same rows side by side.
enum class SortDirection { Ascending, Descending };
std::optional<QList<qsizetype>> orderByValueThenName(const QStringList& values,
                                                     const QStringList& names,
                                                     const ListCollator& collator,
                                                     const KeyProgress& progress,
                                                     SortDirection direction = SortDirection::Ascending);
// The same for numeric values (a size, a time): ordered as numbers, which is the order
// of their zero-padded key texts, without collating a text per row.
std::optional<QList<qsizetype>> orderByNumberThenName(const QList<qint64>& values,
                                                      const QStringList& names,
                                                      const ListCollator& collator,
                                                      const KeyProgress& progress,
                                                      SortDirection direction = SortDirection::Ascending);
QList<qsizetype> orderByPositionThenName(const QList<qsizetype>& positions,
                                         const QStringList& names,
                                         const ListCollator& collator);
