#pragma once

#include "edit/field_values.h"
#include "edit/name_parameters.h"

#include <QString>
#include <QStringList>

// Tag values taken from the pieces of a file name. Only the fields the pattern names
// change: each takes its piece, and is emptied when the name has no usable piece for it
// (fewer pieces than tokens, a year that is not a number). A genre piece is the genre
// the list spells so, or that begins so, else the piece itself.
// The track and the comment never come from a name.

// The pattern the ticked rows stand for, from the top slot down: "$3 $6".
QString rowsPattern(const NameRows& rows);

// `values` with the fields of `pattern` ("$3 $6", "$A $T": tokens separated by blanks;
// a token followed by other text does not count) taken from the pieces of `name` cut at
// `separator`, the k-th token taking the k-th piece.
FieldValues Imposta_TagAdv(const FieldValues& values, const QString& name, const QString& separator,
                           const QString& pattern);

// The same, laid out as the ticked rows say. A name without pieces changes nothing.
FieldValues Imposta_Tag(const FieldValues& values, const NameRows& rows, const QString& name,
                        const QString& separator);

// The separator a name is most likely cut at: the first candidate ("-", "_", ".", ";",
// "+", "^", "%", "!", ",") found in `fileName`, "" when none is. Only characters a
// separator may hold are guessed.
QString Ricava_Delimitatore(const QString& fileName);

// Characters a separator may not hold: they cannot stand in names on every system, and
// "/" would lead into another folder.
bool isForbiddenSeparatorCharacter(QChar c);
inline const QString ForbiddenSeparatorCharacters = QStringLiteral("/\\:*?\"<>|");

// The item of GenreList() a name piece selects: the genre spelled as the piece (letter
// case ignored), else the first that begins with it; 0 ("[none]") for an empty piece;
// -1 when none matches.
int genreIndexForPiece(const QString& piece);
