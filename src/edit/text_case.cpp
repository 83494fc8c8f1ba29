#include "edit/text_case.h"

#include <QSet>

namespace {

// Articles, short conjunctions and prepositions, which title case keeps lower inside a
// title.
bool isSmallWord(const QString& lowerWord)
{
    static const QSet<QString> small = {
        QStringLiteral("a"),   QStringLiteral("an"),  QStringLiteral("and"), QStringLiteral("as"),
        QStringLiteral("at"),  QStringLiteral("but"), QStringLiteral("by"),  QStringLiteral("for"),
        QStringLiteral("from"), QStringLiteral("in"), QStringLiteral("into"), QStringLiteral("nor"),
        QStringLiteral("of"),  QStringLiteral("on"),  QStringLiteral("or"),  QStringLiteral("per"),
        QStringLiteral("so"),  QStringLiteral("the"), QStringLiteral("to"),  QStringLiteral("vs"),
        QStringLiteral("via"), QStringLiteral("with"), QStringLiteral("yet"),
    };
    return small.contains(lowerWord);
}

// Inside a word a letter is capitalised after an opening bracket, a slash, a hyphen or a
// quote ("(Live)", "Rock-N-Roll", "AC/DC"), not after an apostrophe ("Don't").
bool capitalisedAfter(QChar before)
{
    return QStringLiteral("([{/-\"\u201c").contains(before);
}

QString titleCase(const QString& text)
{
    QString out = text.toLower();
    struct Word {
        qsizetype start, end;
    };
    QList<Word> words;
    for (qsizetype i = 0; i < out.size();) {
        while (i < out.size() && out.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < out.size() && !out.at(i).isSpace())
            ++i;
        if (i > start)
            words.append({start, i});
    }
    for (qsizetype w = 0; w < words.size(); ++w) {
        const Word word = words[w];
        const QString whole = out.mid(word.start, word.end - word.start);
        // A word after a colon or a dash starts a new part of the title.
        const QString previous = w > 0 ? out.mid(words[w - 1].start, words[w - 1].end - words[w - 1].start) : QString();
        const bool newPart = previous.endsWith(u':') || previous == u"-" || previous == u"\u2013";
        const bool inside = w > 0 && w + 1 < words.size() && !newPart;
        if (inside && isSmallWord(whole))
            continue;
        bool first = true;
        for (qsizetype i = word.start; i < word.end; ++i) {
            const QChar c = out.at(i);
            if (!c.isLetterOrNumber())
                continue;
            if (first || capitalisedAfter(out.at(i - 1)))
                out[i] = c.toUpper();
            first = false;
        }
    }
    return out;
}

QString sentenceCase(const QString& text)
{
    QString out = text.toLower();
    bool sentenceStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (sentenceStart && c.isLetter()) {
            out[i] = c.toUpper();
            sentenceStart = false;
        } else if (c == u'.' || c == u'!' || c == u'?') {
            sentenceStart = i + 1 < out.size() && out.at(i + 1).isSpace();
        } else if (!c.isSpace() && c.isLetterOrNumber()) {
            sentenceStart = false;
        }
    }
    return out;
}

// A word written in capitals ("BBC", "AC/DC", "(USA)") is an abbreviation or a name
// that a case must not spoil; a single capital ("I", "A") is an ordinary word.
bool inCapitals(QStringView word)
{
    int letters = 0;
    for (QChar c : word) {
        if (!c.isLetter())
            continue;
        if (!c.isUpper())
            return false;
        ++letters;
    }
    return letters >= 2;
}

// `cased` with the words of `text` that are written in capitals put back as they were.
// A text written wholly in capitals, over more than one word, is shouting rather than
// abbreviations: the case applies to all of it.
QString keepingCapitalWords(const QString& text, QString cased)
{
    if (cased.size() != text.size())
        return cased;
    bool lowerSomewhere = false;
    int words = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        lowerSomewhere = lowerSomewhere || text.at(i).isLower();
        if (!text.at(i).isSpace() && (i == 0 || text.at(i - 1).isSpace()))
            ++words;
    }
    if (!lowerSomewhere && words > 1)
        return cased;
    for (qsizetype i = 0; i < text.size();) {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !text.at(i).isSpace())
            ++i;
        if (i > start && inCapitals(QStringView(text).mid(start, i - start)))
            cased.replace(start, i - start, text.mid(start, i - start));
    }
    return cased;
}

} // namespace

QString inCase(const QString& text, TextCase textCase)
{
    switch (textCase) {
    case TextCase::AsIs: return text;
    case TextCase::Title: return keepingCapitalWords(text, titleCase(text));
    case TextCase::Sentence: return keepingCapitalWords(text, sentenceCase(text));
    case TextCase::Lower: return text.toLower();
    case TextCase::Upper: return text.toUpper();
    }
    return text;
}

QString caseKey(TextCase textCase)
{
    switch (textCase) {
    case TextCase::AsIs: return {};
    case TextCase::Title: return QStringLiteral("title");
    case TextCase::Sentence: return QStringLiteral("sentence");
    case TextCase::Lower: return QStringLiteral("lower");
    case TextCase::Upper: return QStringLiteral("upper");
    }
    return {};
}

TextCase caseFromKey(const QString& key)
{
    for (TextCase c : {TextCase::Title, TextCase::Sentence, TextCase::Lower, TextCase::Upper})
        if (caseKey(c) == key)
            return c;
    return TextCase::AsIs;
}
