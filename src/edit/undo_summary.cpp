#include "edit/undo_summary.h"

#include "common/message_catalogue.h"
#include "browse/path_split.h"
#include "edit/undo_journal.h"
#include "platform/native_path.h"

#include <QList>
#include <QStringList>

namespace {
// So many names are shown; the rest is counted.
constexpr int NamesShown = 3;
} // namespace

QString undoSummaryText(const UndoJournal& journal)
{
    // One entry per file, under the path the run left it at; a rename carries the file's
    // entry over to its new name.
    QStringList files;
    QList<bool> tagged, renamed;
    const auto entryOf = [&](const QString& path) {
        qsizetype at = files.indexOf(path);
        if (at < 0) {
            files.append(path);
            tagged.append(false);
            renamed.append(false);
            at = files.size() - 1;
        }
        return at;
    };
    for (const UndoJournal::Step& step : journal.steps()) {
        if (step.kind == UndoJournal::Step::Kind::Rename) {
            const qsizetype at = entryOf(step.fromPath);
            files[at] = step.file.path;
            renamed[at] = true;
        } else if (step.kind == UndoJournal::Step::Kind::TagWrite) {
            tagged[entryOf(step.file.path)] = true;
        } else {
            entryOf(step.file.path);  // a copy made or a file sent to the trash
        }
    }
    if (files.isEmpty())
        return {};
    QStringList names;
    for (qsizetype i = 0; i < files.size() && i < NamesShown; ++i)
        names.append(shownPath(Split_Name(files.at(i))));
    if (files.size() > NamesShown)
        names.append(QStringLiteral("\u2026"));
    QStringList counts;
    if (const qsizetype t = tagged.count(true))
        counts.append(Get_Message(20858, QStringLiteral("New tags: %1")).arg(t));
    if (const qsizetype r = renamed.count(true))
        counts.append(Get_Message(20859, QStringLiteral("New names: %1")).arg(r));
    return Get_Message(20856, QStringLiteral("The last run changed %1 file(s):")).arg(files.size()) + u'\n'
           + names.join(QStringLiteral(", ")) + u'\n' + counts.join(QStringLiteral("   "));
}
