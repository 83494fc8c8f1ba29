#pragma once

#include <QList>
#include <QTimer>
#include <functional>

// Whether the window may act on outside requests now: a path handed over by a later
// start, a drop. While events are off, a run goes on, a command has a box or picker of
// its own open, or any modal window is shown, such a request is held and acted on, in
// the order it came, once the window is free again. A command's answer therefore always
// goes to the file it captured when it started.
class BusyGate {
public:
    BusyGate();

    // Tells whether the window itself is busy (disabled, a modal window open); set by
    // the window that owns the gate.
    void setWindowBusy(std::function<bool()> busy) { windowBusy_ = std::move(busy); }

    bool free() const;
    // Runs `action` now when the window is free, otherwise holds it.
    void whenFree(std::function<void()> action);
    // Held requests, for tests and the status line.
    qsizetype heldCount() const { return held_.size(); }

    // Kept by a command while its box, picker or dialog is open.
    class Hold {
    public:
        explicit Hold(BusyGate& gate);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        BusyGate& gate_;
    };

private:
    void deliverHeld();

    std::function<bool()> windowBusy_;
    QList<std::function<void()>> held_;
    QTimer retry_;
    int holds_ = 0;
};
