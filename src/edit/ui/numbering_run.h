#pragma once

#include <functional>

class QDialog;
class QWidget;
class MainRunWindow;
class RunList;
struct Platform;

// The numbering command (cmdNumera): asks with frmName, works out the plan for the
// checked files in list order (track numbers, numbered names), shows it when names
// change, applies it, and afterwards lists the folder by name with the last renamed file
// selected.
class NumberingRun {
public:
    NumberingRun(Platform& platform, MainRunWindow& window, std::function<int(QDialog&)> runModal, QWidget* parent);
    void cmdNumera_Click(RunList& list);

private:
    Platform& platform_;
    MainRunWindow& window_;
    std::function<int(QDialog&)> runModal_;
    QWidget* parent_;
};
