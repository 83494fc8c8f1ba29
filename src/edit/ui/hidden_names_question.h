#pragma once

#include "edit/edit_plan.h"

class DialogService;

// Asked once before a run gives names that begin with a dot: those files would vanish
// from the list and from file managers. A no keeps their names.
void askAboutHiddenNames(RunPlan& plan, DialogService& dialogs);
