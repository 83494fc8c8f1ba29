#pragma once

#include <functional>

// Runs `onSignal` in the event loop when the process receives SIGTERM or SIGINT
// (logout, Ctrl+C in a terminal), so the program can close as if its window was closed.
// Call it once the application object exists: what it sets up lives as long as that.
void onTerminationSignal(std::function<void()> onSignal);
