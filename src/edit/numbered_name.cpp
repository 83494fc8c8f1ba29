#include "edit/numbered_name.h"

#include "edit/leading_blanks.h"

#include "edit/number_text.h"

#include <QRegularExpression>

namespace {

// The character after which a leading number ends: the first of these kinds that occurs,
// in this order of preference. 0 when none occurs, else a 1-based position.
int delimiterPosition(const QString& name)
{
    for (const QChar c : QStringLiteral("])#.-;$ ")) {
        const qsizetype at = name.indexOf(c);
        if (at >= 0)
            return int(at) + 1;
    }
    return 0;
}

// The text before the 1-based position `p`; nothing when p does not point into it.
QString before(const QString& name, int p) { return p > 1 ? name.left(p - 1) : QString(); }

} // namespace

int numberWidth(int listedCount)
{
    return int(QString::number(qMax(1, listedCount)).size());
}

namespace {

// `name` less `prefix` (any letter case) when the prefix is followed by a leading number
// and its delimiter; `name` itself otherwise ("Tracks of my tears" keeps its "Track").
QString withoutNumberedPrefix(const QString& name, const QString& prefix, bool blanksInNumber)
{
    if (prefix.isEmpty() || !name.startsWith(prefix, Qt::CaseInsensitive))
        return name;
    const QString rest = name.mid(prefix.size());
    const int p = delimiterPosition(rest);
    QString number = before(rest, p);
    if (blanksInNumber)
        number.remove(u' ');
    return p > 0 && isNumberText(number) ? rest : name;
}

} // namespace

QString numberedBaseName(const QString& nameGiven, int position, int width, const NumberingChoice& choice)
{
    QString name = nameGiven;
    if (choice.removePrefix)
        name = withoutNumberedPrefix(name, choice.prefixToRemove, choice.removeNumbers);
    if (choice.removeNumbers) {
        const int p = delimiterPosition(name);
        if (p > 0 && isNumberText(before(name, p).remove(u' ')))
            name = withoutLeadingBlanks(name.mid(p));
        return name;
    }
    name = withoutNumberedPrefix(name, choice.numberPrefix, false);
    const int p = delimiterPosition(name);
    if (p > 0 && isNumberText(before(name, p)))
        name = withoutLeadingBlanks(name.mid(p));
    // Never cut: a position wider than the list's count keeps all its digits.
    const QString number = QString::number(position).rightJustified(width, u'0');
    return choice.numberPrefix + number + QStringLiteral(") ") + name;
}
