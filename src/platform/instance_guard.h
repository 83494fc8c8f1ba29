#pragma once

// Tells whether another copy of the program is already running for this user, and
// marks this copy as running.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    // True when another copy holds the mark; otherwise this copy takes it.
    virtual bool anotherCopyRunning() = 0;
};
