#pragma once

#include <QString>

// `text` without the blanks it begins with (blanks only: a name's leading tab or other
// space is part of it).
QString withoutLeadingBlanks(const QString& text);
