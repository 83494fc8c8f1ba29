#pragma once

#include "platform/file_operations.h"

#include <QString>

class QWidget;

// Copy to: the copy runs on a thread of its own while `owner` waits behind a small
// window (`frmCopy`) with a progress bar and a Halt button (`cmdHalt`), shown once the
// copy takes longer than a moment. A halted copy leaves nothing behind.
struct CopyResult {
    FileOperations::Outcome outcome;
    bool halted = false;
};
CopyResult copyWithProgress(QWidget* owner, FileOperations& files, const QString& from, const QString& to,
                            bool replace);
