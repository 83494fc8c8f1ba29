#include "shell/open_document.h"

#include "app/message_catalogue.h"
#include "app/program_state.h"
#include "platform/dialog_service.h"

std::optional<ShellFailureText> shellFailureText(ShellService::Result result)
{
    switch (result) {
    case ShellService::Result::Ok: return std::nullopt;
    case ShellService::Result::NoHandler: return ShellFailureText{1111, "No association for file extension"};
    case ShellService::Result::FileNotFound: return ShellFailureText{1101, "File not found"};
    case ShellService::Result::PathNotFound: return ShellFailureText{1102, "Path not found"};
    case ShellService::Result::AccessDenied: return ShellFailureText{1103, "Access denied"};
    case ShellService::Result::Failed: return ShellFailureText{1113, "Unknown error"};
    }
    return ShellFailureText{1113, "Unknown error"};
}

void Open_Document(const QString& target, ShellService& shell, DialogService& dialogs)
{
    const QString document = target.isEmpty() ? programState().HomePage : target;
    const std::optional<ShellFailureText> failure = shellFailureText(shell.open(document));
    if (!failure)
        return;
    dialogs.inform(QStringLiteral("Vardel"), Get_Message(failure->number, QString::fromUtf8(failure->english)));
}
