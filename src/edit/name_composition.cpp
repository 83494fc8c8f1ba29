#include "edit/name_composition.h"

QString numberedTokens(QString pattern)
{
    for (int i = 0; i < NameParameterCount; ++i) {
        const QString number = u'$' + QString::number(i + 1);
        pattern.replace(u'$' + QChar(NameParameterLetters[size_t(i)]), number);
    }
    for (int i = 0; i < NameParameterCount; ++i) {
        const QString number = u'$' + QString::number(i + 1);
        pattern.replace(u'$' + QChar(NameParameterLetters[size_t(i)]).toLower(), number);
    }
    return pattern;
}

QString Imposta_Nome(const NameRows& rows, const QString& fallback, const QString& separator)
{
    std::array<QString, NameParameterCount> parts{};
    for (size_t i = 0; i < size_t(NameParameterCount); ++i) {
        const int slot = rows.slot[i];
        if (rows.ticked[i] && slot >= 1 && slot <= NameParameterCount)
            parts[size_t(slot) - 1] = rows.value[i];
    }
    QString result;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (!result.isEmpty())
            result += separator;
        result += part;
    }
    return result.isEmpty() ? fallback : result;
}

namespace {

// The six parameters in a piece of pattern that holds none of the other tokens.
QString withParameters(const NameRows& rows, const QString& piece)
{
    // One value after the other, so that a value holding "$6" is replaced again by a
    // later step, as users of the pattern have come to expect.
    QString result = numberedTokens(piece);
    for (int i = 0; i < NameParameterCount; ++i)
        result.replace(u'$' + QString::number(i + 1), rows.value[size_t(i)]);
    return result;
}

int extraFieldAt(const QString& pattern, qsizetype at)
{
    if (pattern.at(at) != u'$' || at + 1 >= pattern.size())
        return -1;
    const QChar letter = pattern.at(at + 1).toUpper();
    for (int k = 0; k < NameExtraFieldCount; ++k)
        if (letter == QChar(NameExtraLetters[size_t(k)]))
            return k;
    return -1;
}

} // namespace

QString Imposta_NomeAdv(const NameRows& rows, const QString& pattern, const QString& fallback,
                        const NameExtraValues& extra)
{
    // The newer tokens split the pattern; their values are never read as tokens again.
    QString result;
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const int k = extraFieldAt(pattern, i);
        if (k < 0)
            continue;
        result += withParameters(rows, pattern.mid(pieceStart, i - pieceStart));
        result += extra[size_t(k)];
        pieceStart = i + 2;
        ++i;
    }
    result += withParameters(rows, pattern.mid(pieceStart));
    return result.isEmpty() ? fallback : result;
}
