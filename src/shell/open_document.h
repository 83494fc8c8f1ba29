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

// "Needed: a web browser …", "… a file manager …" or "… a program for <kind> (<type>) …":
// what must be set up for `target` to open.
QString missingProgramText(const QString& target);

// Opens a web address, file or folder with the desktop's handler; an empty target opens
// the maker's home page. A failure is told in words in an OK box titled "Vardel": what
// could not be opened, why, and where no program opens it, which program is missing.
void Open_Document(const QString& target, ShellService& shell, DialogService& dialogs);
