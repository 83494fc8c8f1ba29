/*
 * Translates between ID3v1 genre numbers, genre names and the text of a TCON frame. kByNumber is
 * the single source for numbers: genreNameForNumber indexes it, and genreNumberForName searches a
 * hash built from it on first use. GenreList holds the same names in another order for display, so
 * its positions are unrelated to the numbers. genreNameFromTcon resolves references through
 * referenceName and genreNameForNumber, and passes text that is no reference through as a name.
 */
#include "tags/genre_table.h"

#include <QHash>

#include <array>

namespace {

// Indexed by ID3v1 genre number; spelled as the genre boxes show them.
constexpr std::array<const char*, 126> kByNumber{
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop",
    "Jazz", "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock",
    "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack",
    "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance",
    "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic",
    "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret",
    "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal",
    "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin",
    "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock",
    "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
    "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music",
    "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul",
    "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall"};

// Keys are lower-cased here and again in genreNumberForName; both sides must fold case the same
// way or lookups miss.
const QHash<QString, int>& numbersByLowerName()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (int i = 0; i < int(kByNumber.size()); ++i)
            t.insert(QString::fromLatin1(kByNumber[i]).toLower(), i);
        return t;
    }();
    return table;
}

// Accepts ASCII digits only, where QChar::isDigit would also take digits of other scripts. Empty
// text is not a number, so "()" is not treated as a reference.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The name behind one parenthesised reference: a genre number or the two words the
// ID3v2.3 standard adds ("RX" remix, "CR" cover).
QString referenceName(QStringView token)
{
    if (token == u"RX")
        return QStringLiteral("Remix");
    if (token == u"CR")
        return QStringLiteral("Cover");
    // The length limit keeps toInt far from overflow. Three digits can still exceed the table, as
    // in "200", and then genreNameForNumber returns an empty name.
    if (allDigits(token) && token.size() <= 3)
        return genreNameForNumber(token.toInt());
    return {};
}

} // namespace

const QStringList& GenreList()
{
    // "Blues" is genre number 0 but sits at position 15 here, after "[none]" and fourteen other
    // names, so an index into this list must not be stored as a genre number.
    static const QStringList list{
        QString::fromLatin1(NoGenreEntry), "A capella", "Acid Jazz", "Acid Punk", "Acid",
        "Acoustic", "Alternative", "AlternRock", "Ambient", "Avantgarde", "Ballad", "Bass",
        "Bebob", "Big Band", "Bluegrass", "Blues", "Booty Bass", "Cabaret", "Celtic",
        "Chamber Music", "Chanson", "Chorus", "Christian Rap", "Classic Rock", "Classical",
        "Club", "Comedy", "Country", "Cult", "Dance Hall", "Dance", "Darkwave", "Death Metal",
        "Disco", "Dream", "Drum Solo", "Duet", "Easy Listening", "Electronic", "Ethnic",
        "Eurodance", "Euro-House", "Euro-Techno", "Fast Fusion", "Folk", "Folklore",
        "Folk-Rock", "Freestyle", "Funk", "Fusion", "Game", "Gangsta", "Gospel",
        "Gothic Rock", "Gothic", "Grunge", "Hard Rock", "Hip-Hop", "House", "Humour",
        "Industrial", "Instrumental Pop", "Instrumental Rock", "Instrumental", "Jazz",
        "Jazz+Funk", "Jungle", "Latin", "Lo-Fi", "Meditative", "Metal", "Musical",
        "National Folk", "Native American", "New Age", "New Wave", "Noise", "Oldies", "Opera",
        "Other", "Polka", "Pop", "Pop/Funk", "Pop-Folk", "Porn Groove", "Power Ballad",
        "Pranks", "Primus", "Progressive Rock", "Psychadelic", "Psychedelic Rock",
        "Punk Rock", "Punk", "R&B", "Rap", "Rave", "Reggae", "Retro", "Revival",
        "Rhythmic Soul", "Rock & Roll", "Rock", "Samba", "Satire", "Showtunes", "Ska",
        "Slow Jam", "Slow Rock", "Sonata", "Soul", "Sound Clip", "Soundtrack",
        "Southern Rock", "Space", "Speech", "Swing", "Symphonic Rock", "Symphony", "Tango",
        "Techno", "Techno-Industrial", "Top 40", "Trailer", "Trance", "Tribal", "Trip-Hop",
        "Vocal"};
    return list;
}

QString genreNameForNumber(int number)
{
    // The table has 126 entries, so 125 is the last valid index; numbers read from tags reach this
    // check unfiltered.
    if (number < 0 || number >= int(kByNumber.size()))
        return {};
    return QString::fromLatin1(kByNumber[number]);
}

int genreNumberForName(const QString& name)
{
    // " hip-hop " is trimmed and lower-cased, then found as 7. "[none]" has no entry in the hash
    // and gives -1.
    return numbersByLowerName().value(name.trimmed().toLower(), -1);
}

QString genreNameFromTcon(const QString& tconText)
{
    const QString text = tconText.trimmed();
    if (text.isEmpty())
        return {};
    if (allDigits(text)) {
        // A bare number is a reference (ID3v2.4 style); 255 is ID3v1's "no genre".
        bool ok = false;
        // A digit string too long for int makes ok false, and the text is then returned as it
        // stands.
        const int number = text.toInt(&ok);
        if (ok && number == 255)
            return {};
        // "17" becomes "Rock", while "300" has no entry and stays "300", so an unknown number
        // remains visible.
        const QString name = ok ? genreNameForNumber(number) : QString();
        return name.isEmpty() ? text : name;
    }
    // This test must precede the single-parenthesis one, which would also match. "((text)" becomes
    // "(text)".
    if (text.startsWith(u"(("))
        return text.mid(1); // an escaped opening parenthesis: plain text
    if (!text.startsWith(u'('))
        return text;

    // "(n)(m)…" references, optionally followed by a refinement text, which is the
    // more precise name when present.
    QString firstName;
    qsizetype pos = 0;
    bool anyReference = false;
    // Each pass consumes one reference and leaves pos just behind it. For "(4)(9)" pos goes 0, 3,
    // 6 and the loop ends at the end of the text. Any other parenthesised text stops the loop with
    // pos still on its opening parenthesis, so it becomes part of the refinement.
    while (pos < text.size() && text.at(pos) == u'(') {
        const qsizetype close = text.indexOf(u')', pos + 1);
        if (close < 0)
            break;
        const QStringView token = QStringView(text).mid(pos + 1, close - pos - 1);
        if (!allDigits(token) && token != u"RX" && token != u"CR")
            break;
        anyReference = true;
        // The first reference that yields a name wins: "(4)(9)" gives "Disco", and "(200)(17)"
        // gives "Rock" because 200 has no name.
        if (firstName.isEmpty())
            firstName = referenceName(token);
        pos = close + 1;
    }
    if (!anyReference)
        return text; // parenthesised text that is not a reference, e.g. "(Rap & Hip-Hop)"
    const QString refinement = text.mid(pos).trimmed();
    // A refinement may carry the same escape as a whole text: "(4)((Live)" leaves "((Live)" and
    // returns "(Live)".
    if (!refinement.isEmpty())
        return refinement.startsWith(u"((") ? refinement.mid(1) : refinement;
    // Empty when none of the references has a name, as for "(200)".
    return firstName;
}
