#pragma once

#include <QString>

// Why a composed or typed file name cannot be used as it stands. Names come from tag
// values, which are outside input: a name must never reach another folder or replace
// the folder entries "." and "..".
enum class FileNameProblem { None, Empty, DotName, Slash, Nul, TooLong };

// The longest name Linux file systems take, in bytes.
inline constexpr int MaxFileNameBytes = 255;

FileNameProblem fileNameProblem(const QString& name);
