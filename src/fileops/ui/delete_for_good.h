#pragma once

#include <QString>

class DialogService;

// The question of a volume without a trash: `path` cannot go to the trash (`reason`), may
// it be deleted for good? Warning icon, No as the default. True for a yes.
bool askDeleteForGood(DialogService& dialogs, const QString& path, const QString& reason);
