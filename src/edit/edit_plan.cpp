#include "edit/edit_plan.h"

#include "common/message_catalogue.h"
#include "browse/path_split.h"
#include "edit/edit_messages.h"
#include "edit/file_rename.h"
#include "edit/leading_blanks.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"
#include "tags/read_tag.h"
#include "tags/tag_values.h"

#include <QHash>
#include <QSet>

#include <sys/stat.h>

namespace {

// The new name a base name gives the file, unless it is the one it has (leading blanks
// aside, which a composed name never has). A name a file cannot have keeps the file
// where it is: a name from tag values never leads out of the file's folder.
void setNewName(PlannedFile& p, const QString& composed, const PortableNames& portable)
{
    p.newPath = p.file.path;
    const QString name = Split_Name(p.file.path);
    const QString base = baseNameOf(name);
    if (composed == base || composed == withoutLeadingBlanks(base))
        return;
    const QString newBaseName = portable.on ? portableBaseName(composed, portable.replacement) : composed;
    if (newBaseName.isEmpty() || newBaseName == base || newBaseName == withoutLeadingBlanks(base))
        return;
    p.wantedName = newBaseName + mp3ExtensionOf(name);
    const FileNameProblem problem = baseNameProblem(p.file.path, newBaseName);
    if (problem != FileNameProblem::None) {
        p.problem = fileNameProblemText(problem);
        return;
    }
    p.newPath = pathForBaseName(p.file.path, newBaseName);
}

// A name the rule composed of no value at all (" - .mp3") tells nothing of the file.
void refuseNameWithoutValue(PlannedFile& p, const FieldValues& values, const RunSettings& rule)
{
    if (p.newPath == p.file.path || !composedWithoutValue(values, rule))
        return;
    p.problem = Get_Message(20961, QStringLiteral("The new name would hold no tag value, only separators; the file keeps its name."));
    p.newPath = p.file.path;
}

QString notReadProblem(const QString& error)
{
    return tagNotReadText() + (error.isEmpty() ? QString() : QStringLiteral(" (") + tagErrorInWords(error) + u')');
}

} // namespace

std::optional<FileRef> fileRefOf(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        return std::nullopt;
    return FileRef{path, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                   qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

int RunPlan::changingCount() const
{
    return int(std::count_if(files.begin(), files.end(), [](const PlannedFile& f) { return f.changesAnything(); }));
}

ReadValues readValuesOf(const QString& path)
{
    ReadValues r;
    TagInfo tag;
    if (readTagValues(path, tag, &r.error))
        r.values = fieldValuesOf(tag);
    return r;
}

QString ruleBaseName(const QString& fileName) { return baseNameOf(fileName); }

PlannedFile planTagFile(const FileRef& file, const ReadValues& read, const RunSettings& settings)
{
    PlannedFile p;
    p.file = file;
    p.newPath = file.path;
    if (!read.values) {
        p.problem = notReadProblem(read.error);
        p.leftAlone = true;
        return p;
    }
    p.before = *read.values;
    const QString base = ruleBaseName(Split_Name(file.path));
    const FieldValues after = valuesForRun(p.before, settings, base);
    p.changes = changesBetween(p.before, after);
    p.pictures = settings.forAll.pictures;
    if (!settings.forAll.frames.isEmpty()) {
        // What each file holds decides which of the frames change.
        QString error;
        const std::optional<QList<ListedTagFrame>> frames = readListedFrames(file.path, &error);
        if (!frames) {
            p.problem = notReadProblem(error);
            p.leftAlone = true;
            return p;
        }
        p.frames = frameChangesOf(*frames, settings.forAll.frames);
    }
    setNewName(p, baseNameForRun(after, settings, base), settings.portable);
    refuseNameWithoutValue(p, after, settings);
    return p;
}

PlannedFile planEditedFile(const FileRef& file, const FieldValues& before, const FieldValues& edited,
                           const QString& newBaseName, const PortableNames& portable,
                           const QList<PictureEdit>& pictures, const QList<FrameChange>& frames,
                           const RunSettings* rule)
{
    PlannedFile p;
    p.file = file;
    p.before = before;
    p.changes = changesBetween(before, edited);
    p.pictures = pictures;
    p.frames = frames;
    setNewName(p, newBaseName, portable);
    if (rule)
        refuseNameWithoutValue(p, edited, *rule);
    return p;
}

bool NumberingRequest::nothingToDo() const
{
    const bool nameWork = names
        && (numberOnly || choice.removeNumbers || !choice.numberPrefix.isEmpty() || !choice.prefixToRemove.isEmpty());
    return !tracks && !nameWork;
}

PlannedFile planNumberedFile(const FileRef& file, int position, int width, const NumberingRequest& request,
                             const ReadValues& read)
{
    PlannedFile p;
    p.file = file;
    p.newPath = file.path;
    if (request.tracks) {
        if (!read.values) {
            p.problem = notReadProblem(read.error);
        } else {
            p.before = *read.values;
            // The album's total stays: "3/12" at position 1 becomes "1/12".
            const QString old = p.before[TagField::Track];
            const QString numbered = trackText(QString::number(position), trackTotalPart(old));
            if (leadingTrackNumber(old) != position)
                p.changes.append({TagField::Track, old, numbered});
        }
    }
    if (request.names) {
        const QString base = withoutLeadingBlanks(baseNameOf(Split_Name(file.path)));
        setNewName(p, numberedBaseName(base, position, width, request.choice), request.portable);
    }
    return p;
}

namespace {
void checkNamesOnce(RunPlan& plan, const QHash<QString, int>& runFileAt, bool& changed);
} // namespace

void checkNewNames(RunPlan& plan)
{
    // Where each file of the run stands now, and which of them move away.
    QHash<QString, int> runFileAt;
    for (int i = 0; i < plan.files.size(); ++i)
        runFileAt.insert(plan.files[i].file.path, i);

    // A file that keeps its name can take the name another file was to have, and that
    // file then keeps its own, which may hold up a third: the checks go round again
    // until no verdict changes, so that the plan is what the run does.
    for (bool changed = true; changed;) {
        changed = false;
        checkNamesOnce(plan, runFileAt, changed);
    }
}

namespace {

void checkNamesOnce(RunPlan& plan, const QHash<QString, int>& runFileAt, bool& changed)
{
    QSet<QString> taken;
    for (PlannedFile& f : plan.files) {
        if (!f.renames())
            continue;
        const auto keepName = [&](const QString& why) {
            f.problem = why;
            f.newPath = f.file.path;
            changed = true;
        };
        if (taken.contains(f.newPath)) {
            keepName(Get_Message(20801, QStringLiteral("Another file of this run gets the same name; this one keeps its name.")));
            continue;
        }
        taken.insert(f.newPath);
        if (!entryExists(f.newPath))
            continue;
        const std::optional<FileRef> there = fileRefOf(f.newPath);
        if (there && there->sameFileAs(f.file)) {
            // A change of letter case on a file system that ignores it is a plain rename;
            // any other second name of the same file is a hard link, which a rename
            // would leave as it is.
            if (Split_Name(f.newPath).compare(Split_Name(f.file.path), Qt::CaseInsensitive) != 0)
                keepName(hardLinkText());
            continue;
        }
        const auto other = runFileAt.constFind(f.newPath);
        if (other != runFileAt.constEnd()) {
            if (!plan.files[*other].renames())
                keepName(Get_Message(20803, QStringLiteral("The name belongs to another file of this run, which keeps it.")));
            continue;
        }
        // Only a file outside the run may be replaced, after a question.
        if (const QString why = notReplaceableText(entryKindAt(f.newPath)); !why.isEmpty()) {
            keepName(why);
            continue;
        }
        f.replacesOther = true;
    }
}

} // namespace

void checkNewNamesWithin(RunPlan& plan, const QList<FileRef>& others)
{
    const qsizetype own = plan.files.size();
    for (const FileRef& other : others) {
        PlannedFile stays;
        stays.file = other;
        stays.newPath = other.path;
        plan.files.append(stays);
    }
    checkNewNames(plan);
    plan.files.resize(own);
}
