#pragma once

#include <QString>

// Why a composed or typed file name cannot be used as it stands. Names come from tag
// values, which are outside input: a name must never reach another folder or replace
// the folder entries "." and "..".
enum class FileNameProblem { None, Empty, DotName, Slash, Nul, Control, TooLong };

// The longest name Linux file systems take, in bytes.
inline constexpr int MaxFileNameBytes = 255;

// Control characters (line breaks, tabs, escape sequences) are refused too: such a name
// breaks every list it is printed in.
FileNameProblem fileNameProblem(const QString& name);
