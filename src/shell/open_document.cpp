/*
 * Hands a document to the shell service and turns a failed result into a message for the user. The
 * result first becomes a message number with an English default, and success ends the work there
 * without a dialog. When no handler exists, the target is also classified as a web address, a
 * folder or a file type, so that the message can name the kind of program needed.
 */
#include "shell/open_document.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "platform/dialog_service.h"
#include "platform/native_path.h"

#include <QMimeDatabase>
#include <QUrl>

#include <sys/stat.h>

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
    // Reached only by a value outside the cases above, which then reads like Failed.
    return ShellFailureText{1113, "Unknown error"};
}

QString missingProgramText(const QString& target)
{
    const QUrl url(target);
    if (!target.startsWith(u'/') && url.isValid() && url.scheme().size() > 1 && url.scheme() != QLatin1String("file"))
        return Get_Message(20621, QStringLiteral("Needed: a web browser set up as the default one."));
    // stat follows symbolic links, so a link to a folder counts as a folder. If stat fails, the
    // target is described by its file type.
    struct stat st {};
    if (::stat(nativePath(target).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return Get_Message(20622, QStringLiteral("Needed: a file manager set up as the default one."));
    // MatchExtension goes by the name alone and doesn't read the contents, so a type results even
    // for an unreadable file.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(shownPath(target), QMimeDatabase::MatchExtension);
    return Get_Message(20623, QStringLiteral("Needed: a program for %1 set up as the default one."))
        .arg(type.comment() + QStringLiteral(" (") + type.name() + u')');
}

void Open_Document(const QString& target, ShellService& shell, DialogService& dialogs)
{
    // The later messages use this resolved value, so an empty target is reported as the home page.
    const QString document = target.isEmpty() ? programState().HomePage : target;
    const ShellService::Result result = shell.open(document);
    const std::optional<ShellFailureText> failure = shellFailureText(result);
    if (!failure)
        return;
    // What could not be opened, why, and where nothing opens it, what is missing.
    QString text = result == ShellService::Result::NoHandler
        ? Get_Message(20620, QStringLiteral("No program is set up to open this:"))
        : Get_Message(failure->number, QString::fromUtf8(failure->english)) + u':';
    text += QStringLiteral("\n") + shownPath(document);
    if (result == ShellService::Result::NoHandler)
        text += QStringLiteral("\n\n") + missingProgramText(document);
    dialogs.inform(QStringLiteral("Vardel"), text);
}
