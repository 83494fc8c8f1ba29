/*
 * Looks for a sibling program's executable and launches it detached, or falls back to opening its
 * web page through Open_Document, which reports its own failures.
 */
#include "shell/siblings.h"

#include "common/program_state.h"
#include "platform/process_launcher.h"
#include "shell/open_document.h"

#include <QStringList>

Sibling jukeboxSibling()
{
    // The page is read from the program state on each call, so a Sibling kept for long may hold an
    // outdated address.
    return {QStringLiteral("Quandervox"), QStringLiteral("quandervox"), programState().JukeboxPage};
}

Sibling converterSibling()
{
    return {QStringLiteral("Brambleshore"), QStringLiteral("brambleshore"), programState().ConverterPage};
}

void Start_Sibling(const Sibling& sibling, const QString& currentFile, ProcessLauncher& processes,
                   ShellService& shell, DialogService& dialogs)
{
    // An empty path means not found and leads to the web page.
    const QString program = processes.findExecutable(sibling.executable);
    if (!program.isEmpty()) {
        // A path with blanks or quotes stays one argument: no shell reads it.
        QStringList arguments;
        if (!currentFile.isEmpty())
            arguments.append(currentFile);
        processes.startDetached(program, arguments);
        return;
    }
    Open_Document(sibling.page, shell, dialogs);
}
