#pragma once

#include <QList>

#include <functional>

class MainRunWindow;
class QString;
class RunList;
struct HistoryRun;
struct Platform;

// Undo (cmdUndo): the newest run of the history that can still be taken back, its steps
// last step first, each only when its file is still the one the step left.
class UndoRun {
public:
    UndoRun(Platform& platform, MainRunWindow& window);
    void cmdUndo_Click(RunList& list, bool enabled);
    // Takes back `runs` of the history (newest first), once the user said yes.
    void takeBack(RunList& list, const QList<HistoryRun>& runs);
    // Whether Undo has anything to take back.
    static bool anythingToUndo();

private:
    bool askYes(const QString& text);
    void undoSessionRun(RunList& list);

    Platform& platform_;
    MainRunWindow& window_;
};
