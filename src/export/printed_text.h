#pragma once

#include <QString>

// Where a value from a file (a tag, a file name) is printed.
enum class PrintedAs {
    // One field of a tab-separated line: a backslash, TAB, line feed, carriage return and
    // every other control character are escaped, so no value can end its field or its
    // line, and the escapes read back unambiguously.
    TabSeparatedField,
    // Text for a terminal: control characters other than CR and LF are escaped, so no
    // value can send the terminal an escape sequence; a backslash stays as it is.
    Terminal,
};

// `text` with control characters written as \\ \t \n \r and \xHH (two lowercase hex
// digits, for the other C0 characters, DEL and the C1 characters U+0080 to U+009F),
// as `where` asks.
QString escapeControlCharacters(const QString& text, PrintedAs where);
