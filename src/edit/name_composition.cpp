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

QString Imposta_NomeAdv(const NameRows& rows, const QString& pattern, const QString& fallback)
{
    // One value after the other, so that a value holding "$6" is replaced again by a
    // later step, as users of the pattern have come to expect.
    QString result = numberedTokens(pattern);
    for (int i = 0; i < NameParameterCount; ++i)
        result.replace(u'$' + QString::number(i + 1), rows.value[size_t(i)]);
    return result.isEmpty() ? fallback : result;
}
