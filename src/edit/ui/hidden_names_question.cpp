/*
 * Warns before a run gives files names that begin with a dot, and takes those names out of the
 * plan unless the user agrees. The indices from filesGivenHiddenNames pick the new paths to list,
 * one dialog asks about them all together, and a refusal hands the same plan to
 * keepHiddenNamesOut.
 */
#include "edit/ui/hidden_names_question.h"

#include "common/message_catalogue.h"
#include "browse/path_split.h"
#include "edit/hidden_names.h"
#include "platform/dialog_service.h"
#include "platform/native_path.h"

void askAboutHiddenNames(RunPlan& plan, DialogService& dialogs)
{
    const QList<int> hiding = filesGivenHiddenNames(plan);
    if (hiding.isEmpty())
        return;
    QStringList names;
    for (int i : hiding)
        names.append(shownPath(Split_Name(plan.files[i].newPath)));
    // A long list is cut: the question is what matters.
    constexpr int Shown = 12;
    if (names.size() > Shown) {
        // Counted before names is cut, since the cut loses the total: 15 names leave 12, and the
        // added line reads "... (+3)".
        const qsizetype more = names.size() - Shown;
        names = names.mid(0, Shown);
        names.append(QStringLiteral("... (+%1)").arg(more));
    }
    const QString question = hiding.size() == 1
        ? Get_Message(20508, QStringLiteral("A name that begins with a dot hides the file: this list "
                                            "and file managers do not show it. Use this name?"))
        : Get_Message(20511, QStringLiteral("Names that begin with a dot hide the files: this list and "
                                            "file managers do not show them. Use these names?"));
    // No is passed as the default, and any answer other than Yes also counts as a refusal.
    const bool yes = dialogs.ask(DialogService::Message{QStringLiteral("Vardel"),
                                                        names.join(u'\n') + QStringLiteral("\n\n") + question,
                                                        {DialogService::Button::Yes, DialogService::Button::No},
                                                        DialogService::Button::No, DialogService::Icon::Warning})
                     == DialogService::Button::Yes;
    if (!yes)
        keepHiddenNamesOut(plan);
}
