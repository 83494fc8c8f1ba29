#pragma once

#include "edit/number_text.h"

#include <QString>

// The choices of the numbering dialog that shape a numbered file name.
struct NumberingChoice {
    bool removeNumbers = false;  // take a leading number away, add none
    QString numberPrefix;        // put before the number ("" for a number alone)
    bool removePrefix = false;
    QString prefixToRemove;      // taken off the front of the name first (any case)
};


// How many digits the numbers of a list of `listedCount` files get (at least 1).
int numberWidth(int listedCount);

// The new base name (no folder, no extension) for the file at `position` (1 for the
// first numbered file) whose base name is `name`: an old leading number and prefix are
// taken off, then the prefix and the number zero-padded to `width` are put in front.
// With removeNumbers only the leading number goes.
QString numberedBaseName(const QString& name, int position, int width, const NumberingChoice& choice);
