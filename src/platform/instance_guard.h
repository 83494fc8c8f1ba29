#pragma once

#include <QString>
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
    // Hands `path` (absolute) to the copy that holds the mark, which opens it and comes
    // to the front. False when no copy took it.
    virtual bool handOver(const QString& path) = 0;
    // A copy that found the mark held by one that is ending (a restart) takes the mark
    // once it is free.
    virtual void takeOverWhenFree() = 0;
    // What this copy, holding the mark, does when a later copy asks for its window.
    virtual void onActivationRequest(std::function<void()> handler) = 0;
    // What this copy, holding the mark, does with a path a later copy hands over.
    virtual void onOpenRequest(std::function<void(const QString& path)> handler) = 0;
};
