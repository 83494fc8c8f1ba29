#pragma once

#include "platform/shell_service.h"

#include <QString>
#include <optional>

class DialogService;

// The numbered message and English default that report a failed open; nothing for Ok.
struct ShellFailureText {
    int number;
    const char* english;
};
std::optional<ShellFailureText> shellFailureText(ShellService::Result result);

// Opens a web address, file or folder with the desktop's handler; an empty target opens
// the maker's home page. A failure is told in words in an OK box titled "Vardel".
void Open_Document(const QString& target, ShellService& shell, DialogService& dialogs);
