#pragma once

#include <QString>
#include <QStringList>

// The genre names the genre boxes offer: "[none]" and then the 126 names of the ID3v1
// genre table in display order. Genres are held as names, never as positions.
const QStringList& GenreList();

// The text that means "no genre" in the boxes.
inline constexpr char NoGenreEntry[] = "[none]";

// The name of ID3v1 genre `number` (0-125) as GenreList spells it; "" otherwise.
QString genreNameForNumber(int number);

// The ID3v1 number of a GenreList name (exact spelling, letter case ignored); -1 when
// the name is not in the table.
int genreNumberForName(const QString& name);

// A TCON text ("(17)", "17", "(17)Rock", "Rock", "(4)(9)", "((text)") as a genre name.
QString genreNameFromTcon(const QString& tconText);
