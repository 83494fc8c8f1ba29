#pragma once

#include <QString>

// Opens documents, web pages and folders with the desktop's handlers.
class ShellService {
public:
    enum class Result { Ok, NoHandler, FileNotFound, PathNotFound, AccessDenied, Failed };

    virtual ~ShellService() = default;
    // A web address ("https://…") or a local file or folder path.
    virtual Result open(const QString& target) = 0;
};
