#include "order/order_file.h"

#include "order/list_collator.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <limits>

bool Salva_Ordine(const QString& file, const QStringList& names)
{
    if (file.isEmpty())
        return false;

    QByteArray text;
    text.reserve(names.size() * 40);
    for (const QString& name : names) {
        if (!name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')))
            text += name.toUtf8();
        text += "\r\n";
    }

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(text) != text.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

namespace {

// Lines as written (CR LF) or as a text editor on this system may leave them (LF). A
// final line break does not start another line.
QStringList linesOf(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        lines.append(text.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

QStringList applyOrderFile(const QString& file, const QStringList& names, int rowCount)
{
    if (file.isEmpty() || rowCount <= 0)
        return names;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return names;
    const QStringList lines = linesOf(in.readAll());
    in.close();

    const qsizetype n = std::min<qsizetype>(rowCount, names.size());
    QHash<QString, qsizetype> firstRowNamed;
    firstRowNamed.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (!firstRowNamed.contains(names.at(i)))
            firstRowNamed.insert(names.at(i), i);
    }

    // Positions are numbers, so a folder of any size keeps its order; unlisted rows share
    // the last position and fall back to name order among themselves.
    constexpr qsizetype Unlisted = std::numeric_limits<qsizetype>::max();
    QList<qsizetype> positions(n, Unlisted);
    for (qsizetype j = 0; j < lines.size(); ++j) {
        const auto found = firstRowNamed.constFind(lines.at(j));
        if (found != firstRowNamed.constEnd())
            positions[found.value()] = j + 1;
    }

    const QStringList ordered = names.mid(0, n);
    const QList<qsizetype> order = orderByPositionThenName(positions, ordered, ListCollator());
    QStringList result;
    result.reserve(names.size());
    for (qsizetype index : order)
        result.append(ordered.at(index));
    result.append(names.mid(n));
    return result;
}
