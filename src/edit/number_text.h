#pragma once

#include <QString>

// Whether `text` reads as a decimal number: digits with an optional sign and decimal
// part, blanks around allowed. The empty text is not a number.
bool isNumberText(const QString& text);

// Whether `text` is digits 0-9 alone, blanks around allowed: a year or a token of a
// pattern taken from a file name.
bool isDigitsOnly(const QString& text);
