#pragma once

#include "edit/edit_plan.h"
#include "edit/file_rename.h"
#include "edit/run_view.h"

#include <QStringList>

class FileOperations;
class UndoJournal;

// What a run needs to change files.
struct RunServices {
    RunView& view;
    FileOperations& files;
    FileHolders& holders;
    // Asked before a new name replaces a file outside the run; without it such a rename
    // is refused.
    ReplaceQuestion askReplace;
    // Asked after a yes to replace when the trash will not take the file replaced (a
    // volume without one); without it that rename fails.
    DeleteForGoodQuestion askForGood = {};
};

// A file a run left alone, or a step of it that could not be done.
struct RunProblem {
    enum class Step { Plan, Tag, Rename };
    Step step = Step::Plan;
    QString path;
    QString reason;
    QString wantedName;          // a rename: the name the file was to have
};

struct RunOutcome {
    int filesDone = 0;           // files handled, changed or not
    bool stopped = false;        // halted before the end
    QString deniedFolder;        // a folder of the run that cannot be written: nothing was done
    QList<RunProblem> problems;  // each file left alone or left its name, in the run's order
    bool anyChanged = false;     // a file was written or renamed
    bool anyRenamed = false;
    QString lastRenamedPath;
};

// "name: reason" for each problem, as the end of a run lists them.
QStringList passedOverLines(const QList<RunProblem>& problems);

// Applies `plan` file by file in its order: the tag first, then the name; a tag that
// could not be written means no rename either. Each step done goes into `journal`. A
// new name held by a file of the run that moves away is given once that file has left
// it (two files that swap names pass one of them through a temporary name). Before each
// file the view is asked whether to stop; the file is checked to be the one planned.
// `journal` may be null where nothing is to be undone (the command line).
RunOutcome applyPlan(const RunPlan& plan, RunServices& services, UndoJournal* journal);

struct UndoOutcome {
    QStringList failures;        // "path: reason" for each step that could not be undone
    bool anyRenamed = false;
    bool stopped = false;        // halted before the last step
    qsizetype stepsLeft = 0;     // the journal's first steps, which a halt left to undo
    QList<FileRef> restored;     // the files Undo changed, as it left them
};

// Takes the journal's steps back, last step first, the old tags in groups as a run
// writes them; a file a rename replaced comes back from the trash. A file that is no
// longer the one a step left (gone, replaced, changed by anyone since) is not touched;
// it is listed, as is a file that stays in the trash. The view's halt stops it between
// steps: what was undone stays undone.
UndoOutcome undoJournal(const UndoJournal& journal, RunServices& services);
