#pragma once

#include <QString>

class DialogService;

// The one question before the file at `target` is replaced (it goes to the trash
// first), asked alike by a rename, a run, Move to and Copy to; true for Yes.
bool askToReplace(DialogService& dialogs, const QString& target);
