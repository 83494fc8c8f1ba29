/*
 * Makes control characters in a value visible as backslash escapes before it is printed: one scan
 * finds the first character to escape, and a second loop rewrites the text from there.
 */
#include "export/printed_text.h"

namespace {

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

} // namespace

QString escapeControlCharacters(const QString& text, PrintedAs where)
{
    const bool field = where == PrintedAs::TabSeparatedField;
    // Most values hold nothing to escape: they are returned without a copy.
    qsizetype first = 0;
    while (first < text.size()) {
        const char16_t c = text.at(first).unicode();
        if (isControl(c) ? (field || (c != u'\n' && c != u'\r')) : (field && c == u'\\'))
            break;
        ++first;
    }
    if (first == text.size())
        return text;

    QString out = text.left(first);
    out.reserve(text.size() + 8);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Doubling the backslash keeps escapes distinct in a field: a real TAB prints as \t, while
        // a backslash typed before a t prints as \\t.
        if (c == u'\\' && field)
            out += QLatin1String("\\\\");
        else if (!isControl(c) || (!field && (c == u'\n' || c == u'\r')))
            out += QChar(c);
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QChar(u'0'));
    }
    return out;
}
