#include "edit/tags_from_name.h"

#include "tags/genre_table.h"

#include <algorithm>

namespace {

QStringList piecesOf(const QString& name, const QString& separator)
{
    if (name.isEmpty())
        return {};
    if (separator.isEmpty())
        return {name};
    return name.split(separator);
}

bool isPlainNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

int genreIndexForPiece(const QString& piece)
{
    const QStringList& genres = GenreList();
    if (piece.isEmpty())
        return 0;
    for (int i = 0; i < genres.size(); ++i)
        if (genres.at(i).compare(piece, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < genres.size(); ++i)
        if (genres.at(i).startsWith(piece))
            return i;
    return -1;
}

void Imposta_TagAdv(const QString& name, const QString& separator, const QString& pattern,
                    const KeptFields& kept, NameFilledFields& fields)
{
    const QStringList pieces = piecesOf(name, separator);
    QStringList tokens = numberedTokens(pattern).split(u'$');
    tokens.removeFirst();

    if (!kept.title) fields.title.clear();
    if (!kept.artist) fields.artist.clear();
    if (!kept.album) fields.album.clear();
    if (!kept.copyright) fields.copyright.clear();
    if (!kept.description) fields.description.clear();
    if (!kept.year) fields.year.clear();
    if (!kept.genre) fields.genreIndex = -1;

    const qsizetype n = std::min<qsizetype>({tokens.size(), pieces.size(), NameParameterCount});
    for (qsizetype k = 0; k < n; ++k) {
        if (!isPlainNumber(tokens.at(k)))
            continue;
        const QString piece = pieces.at(k).trimmed();
        switch (NameParameter(tokens.at(k).trimmed().toInt())) {
        case NameParameter::Genre:
            fields.genreIndex = genreIndexForPiece(piece);
            break;
        case NameParameter::Year:
            if (isPlainNumber(piece))
                fields.year = piece;
            break;
        case NameParameter::Artist:
            fields.artist = piece;
            break;
        case NameParameter::Album:
            fields.album = piece;
            break;
        case NameParameter::Title:
            fields.title = piece;
            break;
        default:  // the track and the description never come from a name
            break;
        }
    }
}

void Imposta_Tag(const NameRows& rows, const QString& name, const QString& separator,
                 const KeptFields& kept, NameFilledFields& fields)
{
    if (name.isEmpty())
        return;
    std::array<QString, NameParameterCount> slots{};
    for (size_t i = 0; i < size_t(NameParameterCount); ++i) {
        const int slot = rows.slot[i];
        if (rows.ticked[i] && slot >= 1 && slot <= NameParameterCount)
            slots[size_t(slot) - 1] = u'$' + QString::number(i + 1);
    }
    QStringList used;
    for (const QString& s : slots)
        if (!s.isEmpty())
            used << s;
    Imposta_TagAdv(name, separator, used.join(u' '), kept, fields);
}

QString Ricava_Delimitatore(const QString& fileName)
{
    static const QStringList candidates =
        QStringLiteral("- / _ : . ; * + ^ % ! ,").split(u' ');
    for (const QString& c : candidates)
        if (fileName.contains(c))
            return c;
    return {};
}
