#pragma once

#include "edit/edit_plan.h"

#include <QStringList>
#include <functional>

class QDialog;
class QWidget;
class MainRunWindow;
class RunList;
class UndoJournal;
struct Platform;
struct RunOutcome;
struct RunProblem;
struct TagDialogResult;

// The tag-and-rename run: the files it takes when it starts, the tag dialog for each of
// them until Save All, then the plan for the rest, its preview and its application, and
// the journal that Undo takes back.
class TagRun {
public:
    TagRun(Platform& platform, MainRunWindow& window, std::function<int(QDialog&)> runModal, QWidget* parent);

    // Tag button: the checked files of `list`, or its current file when none is checked.
    void cmdTag_Click(RunList& list);
    // Pop-up "Edit ID3 Tag and Filename" and the small tag button: the current file alone.
    void mnuTag_Click(RunList& list);
    // The search window's Tag: all the files it hands over.
    void tagFiles(RunList& list);

private:
    void run(const QStringList& paths, RunList& list, bool tagButton);
    // Save All: the plan for the file of the dialog and those after it, shown or asked
    // about first; false when the user does not go on.
    // `rest` are the run's later files as it found them, `before` its earlier ones where
    // they stand now.
    bool confirmSaveAll(const TagDialogResult& result, const QList<FileRef>& rest, const QList<FileRef>& before);
    bool folderWritable(const QString& path);
    void tellAtOnce(const QList<RunProblem>& problems);

    Platform& platform_;
    MainRunWindow& window_;
    std::function<int(QDialog&)> runModal_;
    QWidget* parent_;
    RunPlan savedAll_;
};

// Shows `plan` before a run applies it (or asks, where the user turned the preview off);
// true when the run is to go on.
bool confirmPlan(const RunPlan& plan, Platform& platform, const std::function<int(QDialog&)>& runModal,
                 QWidget* parent, const QString& questionTitle);
