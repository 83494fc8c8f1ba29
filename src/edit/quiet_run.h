#pragma once

#include "edit/run_view.h"

// A run with no window to show it: the command line, and tests of the runs themselves.
class QuietRunView : public RunView, public FileHolders {
public:
    void runStarted(int, bool) override {}
    void showStatus(const QString&) override {}
    void showProgress(int) override {}
    void letEventsRun() override {}
    bool stopRequested() override { return false; }
    void runEnded(bool) override {}
    void releaseFile(const QString&) override {}
    void fileRenamed(const QString&, const QString&) override {}
};
