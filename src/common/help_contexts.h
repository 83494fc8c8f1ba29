#pragma once

#include <QString>

// The help topic of a window, by the window's object name: the anchor F1 opens in the
// help page. 0 for a window without a topic of its own.
int helpContextOf(const QString& window);
