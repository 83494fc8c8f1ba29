#pragma once

#include "edit/edit_plan.h"

#include <QString>
#include <functional>

// Applies a plan of a vardel-cli command: every step the program's run would do, with no
// file replaced; each file left alone or left its name goes to `fail` with the reason.
void applyCliPlan(const RunPlan& plan, const std::function<void(const QString& path, const QString& reason)>& fail);
