#pragma once

#include "edit/name_parameters.h"

#include <QString>
#include <QStringList>

// The dialog's fields that a file name can fill.
struct NameFilledFields {
    QString title, artist, album, copyright, description, year;
    int genreIndex = -1;  // item of GenreList(); -1 when nothing is selected
};

// The "For All Files" boxes: a ticked field keeps its text unless the pattern names it.
struct KeptFields {
    bool title = false, artist = false, album = false, copyright = false, description = false,
         year = false, genre = false;
};

// Fills the fields from the pieces of `name` cut at `separator`, laid out as the ticked
// rows say from the top slot down.
void Imposta_Tag(const NameRows& rows, const QString& name, const QString& separator,
                 const KeptFields& kept, NameFilledFields& fields);

// Fills the fields from the pieces of `name` cut at `separator`: the k-th token of the
// pattern ("$3 $6", "$A $T") takes the k-th piece. Tokens are separated by blanks only;
// a token followed by other text does not count.
void Imposta_TagAdv(const QString& name, const QString& separator, const QString& pattern,
                    const KeptFields& kept, NameFilledFields& fields);

// The first separator candidate ("-", "/", "_", ":", ".", ";", "*", "+", "^", "%", "!",
// ",") found in `fileName`; "" when none is.
QString Ricava_Delimitatore(const QString& fileName);

// The item of GenreList() a name piece selects: the genre spelled as the piece (letter
// case ignored), else the first that begins with it; 0 ("[none]") for an empty piece;
// -1 when none matches.
int genreIndexForPiece(const QString& piece);
