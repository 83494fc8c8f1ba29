#include "browse/list_filter.h"

QString foldedForFilter(const QString& text)
{
    // Compatibility decomposition splits "é" into "e" and its accent, and "ﬁ" into "fi";
    // the marks are then dropped.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    // Qt folds one character into one: the German sharp s is spelt out by hand, as
    // "strasse" is how most people type it.
    return out.toCaseFolded().replace(QChar(0x00DF), QLatin1String("ss"));
}

ListFilter::ListFilter(const QString& typed) : needle_(foldedForFilter(typed.trimmed())) {}

bool ListFilter::matches(const QString& name, const TagCells& cells, const QList<ListColumn>& shown) const
{
    if (needle_.isEmpty())
        return true;
    if (foldedForFilter(name).contains(needle_))
        return true;
    for (ListColumn column : shown) {
        if (column == ListColumn::Name || !listColumnInfo(column).read)
            continue;
        if (foldedForFilter(tagCellText(column, cells)).contains(needle_))
            return true;
    }
    return false;
}
