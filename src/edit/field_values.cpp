/*
 * Turns a read tag into one text per field, finds the fields in which two such sets differ, and
 * makes of them what the tag writer is given. The path is fieldValuesOf, then an edit of the
 * values, then changesBetween, then tagChangesOf. Texts that stand for no value are brought to ""
 * before the comparison, so two ways of writing nothing do not count as a change. The track
 * helpers split and join texts such as "5/14".
 */
#include "edit/field_values.h"

#include "common/message_catalogue.h"
#include "tags/genre_table.h"
#include "tags/tag_component.h"
#include "tags/tag_writer.h"

namespace {

// "[none]" and the Empty-field marker mean no value, as "" does.
QString valueOrNothing(const QString& text)
{
    if (text == QLatin1String(NoGenreEntry) || text == QString(EmptyFieldMarker))
        return {};
    return text;
}

QString normalised(TagField field, const QString& text)
{
    const QString v = valueOrNothing(text);
    // Only a lone zero is no track: " 0 " becomes "", while "0/12" and "00" stay as they are.
    if (field == TagField::Track && v.trimmed() == QLatin1String("0"))
        return {};
    return v;
}

} // namespace

FieldValues fieldValuesOf(const TagInfo& tag)
{
    FieldValues v;
    v[TagField::Title] = tag.title;
    v[TagField::Artist] = tag.artist;
    v[TagField::Album] = tag.album;
    v[TagField::Year] = tag.year;
    v[TagField::Comment] = tag.comment;
    v[TagField::Genre] = valueOrNothing(tag.genre);
    v[TagField::Track] = tag.trackText;
    v[TagField::AlbumArtist] = tag.albumArtist;
    v[TagField::Disc] = tag.disc;
    v[TagField::Composer] = tag.composer;
    return v;
}

QList<FieldChange> changesBetween(const FieldValues& before, const FieldValues& after)
{
    QList<FieldChange> changes;
    for (TagField f : AllTagFields) {
        // The change carries the normalised texts, not the given ones: a genre going from "Rock"
        // to "[none]" is listed with "" as its new value, and tagChangesOf passes that on.
        const QString b = normalised(f, before[f]);
        const QString a = normalised(f, after[f]);
        if (a != b)
            changes.append({f, b, a});
    }
    return changes;
}

bool isTrackNumber(const QString& text)
{
    // At most three characters, so toInt cannot overflow: "255" passes, "256" fails on its value
    // and "0255" on its length.
    if (text.isEmpty() || text.size() > 3)
        return false;
    // Compared with the ASCII digits, as QChar::isDigit would also accept digits of other scripts.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return text.toInt() <= 255;
}

TagChanges tagChangesOf(const QList<FieldChange>& changes)
{
    TagChanges t;
    for (const FieldChange& c : changes) {
        switch (c.field) {
        case TagField::Title: t.title = c.after; break;
        case TagField::Artist: t.artist = c.after; break;
        case TagField::Album: t.album = c.after; break;
        case TagField::Year: t.year = c.after; break;
        case TagField::Comment: t.comment = c.after; break;
        case TagField::Genre: t.genre = c.after; break;
        case TagField::Track:
            // The whole text, so that a total ("5/14") or a text such as "A1" is kept.
            t.trackText = c.after.trimmed();
            break;
        case TagField::AlbumArtist: t.albumArtist = c.after; break;
        case TagField::Disc: t.disc = c.after.trimmed(); break;
        case TagField::Composer: t.composer = c.after; break;
        }
    }
    return t;
}

QString fieldName(TagField field)
{
    switch (field) {
    case TagField::Title: return Get_Message(551, QStringLiteral("Title"));
    case TagField::Artist: return Get_Message(552, QStringLiteral("Artist"));
    case TagField::Album: return Get_Message(555, QStringLiteral("Album"));
    case TagField::Year: return Get_Message(558, QStringLiteral("Year"));
    case TagField::Comment: return Get_Message(554, QStringLiteral("Description"));
    case TagField::Genre: return Get_Message(557, QStringLiteral("Genre"));
    case TagField::Track: return Get_Message(211, QStringLiteral("Track"));
    case TagField::AlbumArtist: return Get_Message(20840, QStringLiteral("Album artist"));
    case TagField::Disc: return Get_Message(20842, QStringLiteral("Disc"));
    case TagField::Composer: return Get_Message(20841, QStringLiteral("Composer"));
    }
    return {};
}

QString trackNumberPart(const QString& text)
{
    const qsizetype slash = text.indexOf(u'/');
    return (slash < 0 ? text : text.left(slash)).trimmed();
}

QString trackTotalPart(const QString& text)
{
    // The first slash splits: "5/14/2" has the number "5" and the total "14/2".
    const qsizetype slash = text.indexOf(u'/');
    return slash < 0 ? QString() : text.mid(slash + 1).trimmed();
}

QString trackText(const QString& number, const QString& total)
{
    // A total without a number is dropped: "" and "14" give "".
    if (number.isEmpty())
        return {};
    return total.isEmpty() ? number : number + u'/' + total;
}
