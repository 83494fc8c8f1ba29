/*
 * Builds the text keys and row positions from which an order of the file list is worked out. Size,
 * date and track keys are padded to a fixed width so that comparing them as text gives numeric
 * order. For sizes and tracks that takes two passes: a width function looks at the whole list,
 * then every key of that sort is built with its result. The personal order needs no key, as its
 * target positions are computed directly.
 */
#include "order/sort_keys.h"

#include <algorithm>
#include <cstdio>

namespace {

// Blanks only: a tab or line break in a name is part of it.
QString withoutOuterBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString extensionField(const QString& name)
{
    // "song.mp3" leaves ".mp3", cut after the dot to "mp3"; "song.flac" leaves "flac", which has
    // no dot and stays whole.
    QString field = withoutOuterBlanks(name).right(4);
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        field = field.mid(dot + 1);
    if (field.size() < 3)
        field += QLatin1Char(' ');
    if (field.size() < 4)
        field += QLatin1Char(' ');
    return field;
}

QString sizeKey(qint64 size, int width)
{
    return QString::number(size).rightJustified(width, QLatin1Char('0'));
}

int sizeKeyWidth(const QList<qint64>& sizes)
{
    // With a largest size of 12345678901 the width is 11, and a size of 5 becomes "00000000005".
    int width = 10;
    for (qint64 size : sizes)
        width = std::max(width, int(QString::number(size).size()));
    return width;
}

QString dateKey(const QDateTime& when)
{
    // Formatted by hand: a date sort builds one key per file, and QDateTime::toString
    // with a format text costs several times more.
    const QDate date = when.date();
    const QTime time = when.time();
    char text[48];
    std::snprintf(text, sizeof text, "%04d %02d %02d %02d %02d %02d", date.year(), date.month(),
                  date.day(), time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text);
}

QString trackKey(int track, int width)
{
    return QString::number(track).rightJustified(width, QLatin1Char('0'));
}

int trackKeyWidth(const QList<int>& tracks)
{
    int width = 1;
    for (int track : tracks)
        width = std::max(width, int(QString::number(track).size()));
    return width;
}

std::optional<QList<qsizetype>> personalPositions(qsizetype rowCount, qsizetype fromRow,
                                                  qsizetype toRow)
{
    // An empty list with 0, 0 counts as keeping and gives an empty list, not nullopt.
    const bool keep = fromRow == 0 && toRow == 0;
    const bool move = fromRow >= 1 && fromRow <= rowCount && toRow >= 1 && toRow <= rowCount;
    if (rowCount < 0 || !(keep || move))
        return std::nullopt;

    // With five rows, moving 2 to 4 gives 1, 4, 2, 3, 5, and moving 4 to 2 gives 1, 3, 4, 2, 5.
    // When both rows are the same, neither shift applies and each row keeps its place.
    QList<qsizetype> positions(rowCount);
    for (qsizetype i = 1; i <= rowCount; ++i) {
        qsizetype position = i;
        if (i == fromRow && move)
            position = toRow;
        else if (move && fromRow < toRow && i > fromRow && i <= toRow)
            position = i - 1;
        else if (move && fromRow > toRow && i >= toRow && i < fromRow)
            position = i + 1;
        positions[i - 1] = position;
    }
    return positions;
}
