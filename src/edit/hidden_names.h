#pragma once

#include "edit/edit_plan.h"

#include <QList>

// A name that begins with a dot hides the file from the list and from file managers.

// The files of the plan whose new names hide them: their indexes, in the plan's order.
QList<int> filesGivenHiddenNames(const RunPlan& plan);

// Those files keep their names (the user would not have them hidden); the plan is checked
// again, as a file that was to take a name one of them would have freed keeps its own.
void keepHiddenNamesOut(RunPlan& plan);
