#pragma once

#include "platform/file_operations.h"

class QtFileOperations : public FileOperations {
public:
    Outcome rename(const QString& from, const QString& to) override;
    Outcome copy(const QString& from, const QString& to, bool replace) override;
    Outcome move(const QString& from, const QString& to) override;
    Outcome moveToTrash(const QString& path) override;
    Outcome removeFile(const QString& path) override;
    bool canWriteFolder(const QString& folder) override;
};
