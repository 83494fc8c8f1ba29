/*
 * Turns the texts typed into the search fields into a folder, a file pattern and tag criteria, and
 * tests a file's tag against them. The criteria are upper-cased in fromFields() and the tag values
 * in criteriaMet(), so criteria filled in another way must be upper case already.
 */
#include "search/search_request.h"

#include "tags/tag_info.h"

QString normaliseLookIn(const QString& typed)
{
    QString folder = typed.trimmed();
    // The size test keeps "/" whole; an empty folder would make runSearch() find nothing.
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString normaliseFilePattern(const QString& typed)
{
    const QString pattern = typed.trimmed();
    if (pattern.isEmpty() || pattern.startsWith(u'.'))
        return QStringLiteral("*.mp3");
    const qsizetype dot = pattern.indexOf(u'.');
    if (dot < 0)
        return pattern + QStringLiteral(".mp3");
    return pattern.left(dot) + QStringLiteral(".mp3");
}

SearchCriteria SearchCriteria::fromFields(const QString& title, const QString& artist, const QString& album,
                                          const QString& copyright, const QString& description,
                                          const QString& year, const QString& genre)
{
    const auto norm = [](const QString& s) { return s.trimmed().toUpper(); };
    SearchCriteria c;
    c.title = norm(title).left(30);
    c.artist = norm(artist);
    c.album = norm(album);
    c.copyright = norm(copyright);
    c.description = norm(description);
    c.year = norm(year);
    c.genre = norm(genre);
    if (c.genre == QLatin1String("[NONE]"))
        c.genre.clear();
    return c;
}

bool criteriaMet(const SearchCriteria& c, const TagInfo& v)
{
    // The flag is matched as a word: "T" finds only TRUE, while "E" occurs in both words and
    // excludes no file.
    const QString copyrightWord = v.copyright.isEmpty() ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    const std::pair<const QString*, QString> tests[] = {
        {&c.title, v.title},         {&c.artist, v.artist}, {&c.album, v.album},
        {&c.copyright, copyrightWord}, {&c.description, v.comment}, {&c.year, v.year},
        {&c.genre, v.genre}};
    for (const auto& [criterion, value] : tests) {
        if (criterion->isEmpty())
            continue;
        if (!value.toUpper().contains(*criterion, Qt::CaseSensitive))
            return false;
    }
    return true;
}
