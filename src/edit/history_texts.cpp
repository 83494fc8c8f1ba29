/*
 * Words the runs of the history for the user. runLineText builds on runWhatText, which builds on
 * runKindText, and takeBackQuestion lists one such line for each run. runChancesText stands apart
 * and says how much of a run can be taken back.
 */
#include "edit/history_texts.h"

#include "common/message_catalogue.h"

#include <QLocale>
#include <QStringList>

QString runKindText(RunKind kind)
{
    switch (kind) {
    case RunKind::TagRun: return Get_Message(20982, QStringLiteral("Tag run"));
    case RunKind::Numbering: return Get_Message(20983, QStringLiteral("Numbering"));
    case RunKind::Rename: return Get_Message(20984, QStringLiteral("Rename"));
    case RunKind::Move: return Get_Message(20985, QStringLiteral("Move to"));
    case RunKind::Copy: return Get_Message(20986, QStringLiteral("Copy to"));
    case RunKind::Delete: return Get_Message(20987, QStringLiteral("Delete to the trash"));
    case RunKind::Pictures: return Get_Message(20988, QStringLiteral("Picture edit"));
    }
    return {};
}

QString runWhatText(const HistoryRun& run)
{
    const QString kind = runKindText(run.kind);
    return run.commandLine ? Get_Message(20989, QStringLiteral("%1 (command line)")).arg(kind) : kind;
}

QString runChancesText(const HistoryRun& run, const RunChances& chances)
{
    QString text;
    // Zero is tested first, so a run with 0 of 0 files reads "No" and not "Yes". With 3 of 5 it
    // reads "In part (3 of 5 files)".
    if (chances.possible == 0)
        text = Get_Message(20996, QStringLiteral("No"));
    else if (chances.possible >= chances.files)
        text = Get_Message(20994, QStringLiteral("Yes"));
    else
        text = Get_Message(20995, QStringLiteral("In part (%1 of %2 files)")).arg(chances.possible).arg(chances.files);
    // Added after any of the three answers, as it tells what would come back and not for how many
    // files.
    if (run.namesOnly)
        text += QStringLiteral(" - ") + Get_Message(20997, QStringLiteral("names only: its old tags passed 256 MB"));
    return text;
}

QString runLineText(const HistoryRun& run)
{
    return QLocale().toString(run.when, QLocale::ShortFormat) + QStringLiteral("   ") + runWhatText(run)
           + QStringLiteral(", ") + Get_Message(20977, QStringLiteral("%1 file(s)")).arg(run.fileCount);
}

QString takeBackQuestion(const QList<HistoryRun>& runs)
{
    QStringList lines;
    // The runs are listed in the order given, so the caller must pass them newest first for the
    // question to be true.
    for (const HistoryRun& r : runs)
        lines.append(runLineText(r));
    return Get_Message(20993, QStringLiteral("Take back these runs, newest first?")) + QStringLiteral("\n\n")
           + lines.join(u'\n');
}
