#pragma once

#include "platform/qt/qt_file_operations.h"

// The program's file operations with the desktop's trash, as the freedesktop.org trash
// specification has it (through GIO): the home trash is made when it is missing, a file
// on another volume goes to that volume's own trash ($topdir/.Trash-$uid), and a name
// that is not UTF-8 is trashed as its own bytes.
class DesktopFileOperations : public QtFileOperations {
public:
    using QtFileOperations::QtFileOperations;
    Outcome moveToTrash(const QString& path) override;
};
