#pragma once

#include "browse/list_columns.h"

#include <QList>
#include <QString>

// The filter box's rule: a row stays when its file name or the text of one of the shown
// columns read from the file contains what was typed, letter case and accents ignored
// ("cafe" finds "Café", "CAFÉ" finds "cafe"). Size and date are not looked at: they are
// shown in the user's local format, which nobody types.
class ListFilter {
public:
    explicit ListFilter(const QString& typed = {});

    // Nothing typed (blanks alone count as nothing): every row stays.
    bool isEmpty() const { return needle_.isEmpty(); }
    bool matches(const QString& name, const TagCells& cells, const QList<ListColumn>& shown) const;

private:
    QString needle_;
};

// `text` with its letter case folded and its accents taken off, for comparing.
QString foldedForFilter(const QString& text);
