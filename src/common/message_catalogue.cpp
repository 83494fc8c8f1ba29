/*
 * Reads the translated texts from an INI-style file and answers lookups by section and number.
 * parse fills a two-level table, find reads it, and lookupMessage adds the fallback to the
 * built-in text. Get_Message joins these for the current language and keeps the parsed file
 * between calls.
 */
#include "common/message_catalogue.h"

#include "common/program_state.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {
QString trimBlanksAndTabs(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

// Strips one matching pair only; a lone quote stays. Blanks inside the quotes survive, since
// trimming comes first.
QString unquote(const QString& s)
{
    if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front())
        return s.mid(1, s.size() - 2);
    return s;
}
} // namespace

MessageCatalogue MessageCatalogue::parse(const QByteArray& utf8Text)
{
    MessageCatalogue catalogue;
    // Null until a section header is read, so entries before one are dropped. The pointer stays
    // valid because sections are added only at a header, where it is set again.
    QHash<QString, QString>* current = nullptr;
    const QString text = QString::fromUtf8(utf8Text);
    for (QStringView raw : QStringView(text).split(u'\n')) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QString line = trimBlanksAndTabs(raw);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0) {
                current = nullptr;
                continue;
            }
            const QString name = trimBlanksAndTabs(QStringView(line).mid(1, close - 1)).toLower();
            // A section that appears twice is continued, not replaced.
            current = &catalogue.sections_[name];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" and lines with nothing before it.
        if (!current || eq <= 0)
            continue;
        const QString key = trimBlanksAndTabs(QStringView(line).left(eq)).toLower();
        if (!current->contains(key))
            current->insert(key, unquote(trimBlanksAndTabs(QStringView(line).mid(eq + 1))));
    }
    return catalogue;
}

MessageCatalogue MessageCatalogue::load(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return parse(f.readAll());
}

std::optional<QString> MessageCatalogue::find(const QString& section, const QString& key) const
{
    const auto s = sections_.constFind(section.trimmed().toLower());
    if (s == sections_.cend())
        return std::nullopt;
    const auto k = s->constFind(key.trimmed().toLower());
    if (k == s->cend())
        return std::nullopt;
    return *k;
}

QString lookupMessage(const MessageCatalogue& catalogue, const QString& section, int number,
                      const QString& defaultText)
{
    // An entry that exists but is empty, as in "104=", still wins over the default.
    if (const auto found = catalogue.find(section, QString::number(number)))
        return found->left(MessageCatalogue::MaxTextLength);
    QString fallback = defaultText;
    while (fallback.endsWith(u' '))
        fallback.chop(1);
    return fallback.left(MessageCatalogue::MaxTextLength);
}

QString Get_Message(int number, const QString& defaultText)
{
    // The file is parsed again only when it changes on disk.
    struct Cache {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        MessageCatalogue catalogue;
    };
    static Cache cache;
    const ProgramState& st = programState();
    const QFileInfo info(st.MessageFile);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // A missing file counts as size -1 with no date, so one that appears or vanishes is noticed
    // too. A language change alone needs no new parse, as all sections are kept.
    if (cache.path != st.MessageFile || cache.modified != modified || cache.size != size) {
        cache.path = st.MessageFile;
        cache.modified = modified;
        cache.size = size;
        cache.catalogue = MessageCatalogue::load(st.MessageFile);
    }
    return lookupMessage(cache.catalogue, st.MessageSection, number, defaultText);
}

QString messageSectionFor(const QString& languageCode)
{
    // "EN" gives "msgEN"; a one-letter code is padded with a blank, which find trims off, and a
    // longer code is cut.
    return (QStringLiteral("msg") + languageCode).leftJustified(5, u' ', true);
}
