#pragma once

#include "edit/name_parameters.h"

#include <QString>

// New base names (no folder, no extension) composed from tag values. Both return
// `fallback` (the file's current base name) when the composition comes out empty, so
// that the file keeps its name. Values are used exactly as they stand: whether the
// result can be a file name is checked by the rename (fileNameProblem).

// The ticked rows' non-empty values from the top slot down, joined by `separator`.
QString Imposta_Nome(const NameRows& rows, const QString& fallback, const QString& separator);

// The pattern with each "$1" … "$6" (or letter token) replaced by its value, whether its
// row is ticked or not, and "$R", "$D", "$C" by `extra`; every other character of the
// pattern stays where it is.
QString Imposta_NomeAdv(const NameRows& rows, const QString& pattern, const QString& fallback,
                        const NameExtraValues& extra = {});
