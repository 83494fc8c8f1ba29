#pragma once

#include <functional>

// Tells whether another copy of the program is already running for this user, and
// marks this copy as running.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    // True when another copy holds the mark; otherwise this copy takes it.
    virtual bool anotherCopyRunning() = 0;
    // Asks the copy that holds the mark to bring its window to the front.
    virtual void activateRunningCopy() = 0;
    // What this copy, holding the mark, does when a later copy asks for its window.
    virtual void onActivationRequest(std::function<void()> handler) = 0;
};
