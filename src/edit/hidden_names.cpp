/*
 * Finds planned renames to names beginning with a dot and undoes them by setting the new path back
 * to the file's own.
 */
#include "edit/hidden_names.h"

#include "browse/path_split.h"

QList<int> filesGivenHiddenNames(const RunPlan& plan)
{
    QList<int> hiding;
    // A file that already has such a name and is not renamed does not count.
    for (int i = 0; i < plan.files.size(); ++i)
        if (plan.files[i].renames() && Split_Name(plan.files[i].newPath).startsWith(u'.'))
            hiding.append(i);
    return hiding;
}

void keepHiddenNamesOut(RunPlan& plan)
{
    const QList<int> hiding = filesGivenHiddenNames(plan);
    if (hiding.isEmpty())
        return;
    for (int i : hiding) {
        plan.files[i].newPath = plan.files[i].file.path;
        plan.files[i].replacesOther = false;
    }
    checkNewNames(plan);
}
