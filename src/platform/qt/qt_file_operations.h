#pragma once

#include "platform/file_operations.h"

class QtFileOperations : public FileOperations {
public:
    Outcome rename(const QString& from, const QString& to) override;
    Outcome copy(const QString& from, const QString& to, bool replace) override;
    Outcome moveToTrash(const QString& path) override;
    bool canWriteFolder(const QString& folder) override;
};
