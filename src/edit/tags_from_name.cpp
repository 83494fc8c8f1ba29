/*
 * Fills tag fields from the pieces of a file name. Imposta_Tag turns the ticked rows into a
 * pattern with rowsPattern and hands it to Imposta_TagAdv, which cuts name and pattern apart and
 * pairs them by position. Both return a changed copy and leave the given values alone.
 */
#include "edit/tags_from_name.h"

#include "edit/number_text.h"
#include "tags/genre_table.h"

#include <algorithm>
#include <optional>

namespace {

QStringList piecesOf(const QString& name, const QString& separator)
{
    if (name.isEmpty())
        return {};
    if (separator.isEmpty())
        return {name};
    // Empty pieces are kept: "A--B" cut at "-" gives "A", "" and "B", so later pieces hold their
    // positions.
    return name.split(separator);
}

// The field a name parameter fills; none for the track.
std::optional<TagField> filledField(int parameter)
{
    switch (NameParameter(parameter)) {
    case NameParameter::Genre: return TagField::Genre;
    case NameParameter::Year: return TagField::Year;
    case NameParameter::Artist: return TagField::Artist;
    case NameParameter::Album: return TagField::Album;
    case NameParameter::Title: return TagField::Title;
    case NameParameter::Track: break;
    }
    return std::nullopt;
}

// What a piece gives the field; "" when the piece cannot be used for it.
QString pieceValue(TagField field, const QString& piece)
{
    if (field == TagField::Year)
        return isDigitsOnly(piece) ? piece : QString();
    if (field == TagField::Genre) {
        // A genre the list lacks ("Synthwave") is a genre all the same.
        const int i = genreIndexForPiece(piece);
        // Both 0 and -1 give the piece itself, so an empty piece empties the field instead of
        // writing the list's first entry.
        return i > 0 ? GenreList().at(i) : piece;
    }
    return piece;
}

} // namespace

int genreIndexForPiece(const QString& piece)
{
    const QStringList& genres = GenreList();
    if (piece.isEmpty())
        return 0;
    // The whole list is searched for a full match first, so an earlier, longer genre that merely
    // begins with the piece cannot win. The second pass heeds letter case.
    for (int i = 0; i < genres.size(); ++i)
        if (genres.at(i).compare(piece, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < genres.size(); ++i)
        if (genres.at(i).startsWith(piece))
            return i;
    return -1;
}

QString rowsPattern(const NameRows& rows)
{
    std::array<QString, NameParameterCount> slots{};
    for (size_t i = 0; i < size_t(NameParameterCount); ++i) {
        const int slot = rows.slot[i];
        if (rows.ticked[i] && slot >= 1 && slot <= NameParameterCount)
            slots[size_t(slot) - 1] = u'$' + QString::number(i + 1);
    }
    // Unused slots are closed up: parameters 3 and 6 in slots 1 and 4 give "$3 $6".
    QStringList used;
    for (const QString& s : slots)
        if (!s.isEmpty())
            used << s;
    return used.join(u' ');
}

FieldValues Imposta_TagAdv(const FieldValues& values, const QString& name, const QString& separator,
                           const QString& pattern)
{
    FieldValues out = values;
    const QStringList pieces = piecesOf(name, separator);
    QStringList tokens = numberedTokens(pattern).split(u'$');
    tokens.removeFirst();
    const qsizetype named = std::min<qsizetype>(tokens.size(), NameParameterCount);
    for (qsizetype k = 0; k < named; ++k) {
        // A skipped token still uses up its place, so the tokens after it keep their own pieces;
        // the track's token does the same.
        if (!isDigitsOnly(tokens.at(k)))
            continue;
        const std::optional<TagField> field = filledField(tokens.at(k).trimmed().toInt());
        if (!field)
            continue;
        out[*field] = k < pieces.size() ? pieceValue(*field, pieces.at(k).trimmed()) : QString();
    }
    return out;
}

FieldValues Imposta_Tag(const FieldValues& values, const NameRows& rows, const QString& name,
                        const QString& separator)
{
    // Without this, Imposta_TagAdv would empty each field the pattern names.
    if (name.isEmpty())
        return values;
    return Imposta_TagAdv(values, name, separator, rowsPattern(rows));
}

bool isForbiddenSeparatorCharacter(QChar c)
{
    return ForbiddenSeparatorCharacters.contains(c) || c.category() == QChar::Other_Control;
}

QString Ricava_Delimitatore(const QString& fileName)
{
    static const QStringList candidates = QStringLiteral("- / _ : . ; * + ^ % ! ,").split(u' ');
    // The order of the list decides, not the place in the name: "a_b-c" gives "-".
    for (const QString& c : candidates)
        if (!isForbiddenSeparatorCharacter(c.at(0)) && fileName.contains(c))
            return c;
    return {};
}
