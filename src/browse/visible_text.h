#pragma once

#include <QString>

// A name as it can be shown in one row: line breaks and other control characters become
// their visible symbols (␊, ␉, …), and bytes that are not UTF-8 (platform/native_path.h)
// the replacement character. Names from the file system or a mount table may hold
// any of them; the name itself is kept exact elsewhere.
QString visibleText(const QString& text);
