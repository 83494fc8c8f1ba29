#pragma once

#include "edit/edit_plan.h"
#include "edit/run_history.h"

#include <QString>
#include <functional>

// Applies a plan of a vardel-cli command: every step the program's run would do, with no
// file replaced; each file left alone or left its name goes to `fail` with the reason.
// What it changed goes into the history Vardel shares, as a command-line run of `kind`,
// for `vardel-cli undo` and the program's Undo.
void applyCliPlan(const RunPlan& plan, RunKind kind,
                  const std::function<void(const QString& path, const QString& reason)>& fail);
