#pragma once

#include <functional>

class MainRunWindow;
class RunList;
struct Platform;

// Undo of the last run (cmdUndo): its steps are taken back last step first, each only
// when its file is still the one the step left; the journal is then empty.
class UndoRun {
public:
    UndoRun(Platform& platform, MainRunWindow& window);
    void cmdUndo_Click(RunList& list, bool enabled);

private:
    Platform& platform_;
    MainRunWindow& window_;
};
