/*
 * Stores finished runs so that they can be taken back later, and judges which of them still can
 * be. The list is one binary file guarded by a checksum, and a list that does not decode is
 * refused whole and never partly used. Adding a run and closing an Undo both read the list, change
 * it in memory and write it back under one folder lock. Steps remember each file's device, inode,
 * size and times. After an Undo the older runs' steps are moved on to the new state of the file,
 * since otherwise they would no longer recognise it. The counting functions at the end compare
 * those remembered states with the disk.
 */
#include "edit/run_history.h"

#include "common/message_catalogue.h"
#include "common/program_files.h"
#include "edit/history_file.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace {

// "VARDELRH" and the form of the list; a file that starts otherwise is not ours.
constexpr char kMagic[] = "VARDELRH";
// Raise this whenever the layout written by encode or writeStep changes. decode refuses any other
// number and converts nothing, so a list of another format is reported as damaged.
constexpr qint32 kFormat = 1;
// The length of a SHA-256 digest in bytes.
constexpr int kHashSize = 32;

// The order and the integer widths here must match readStep exactly, because the stream carries no
// field names. The number of changes goes out before the changes so that the reader knows how many
// follow.
void writeStep(QDataStream& out, const UndoJournal::Step& s)
{
    out << qint32(s.kind) << s.file.path << s.file.device << s.file.inode << s.file.size << s.file.mtimeNs
        << s.file.ctimeNs << s.fromPath << s.trashedPath << s.sizeAfter << s.mtimeAfterNs << s.bytesAt << s.id3v2Size
        << s.id3v1Size << s.audioSize << s.found.path << s.found.device << s.found.inode << s.found.size
        << s.found.mtimeNs << s.found.ctimeNs << qint32(s.changes.size());
    for (const FieldChange& c : s.changes)
        out << qint32(c.field) << c.before << c.after;
}

bool readStep(QDataStream& in, UndoJournal::Step& s)
{
    qint32 kind = 0, changes = 0;
    in >> kind >> s.file.path >> s.file.device >> s.file.inode >> s.file.size >> s.file.mtimeNs >> s.file.ctimeNs
        >> s.fromPath >> s.trashedPath >> s.sizeAfter >> s.mtimeAfterNs >> s.bytesAt >> s.id3v2Size >> s.id3v1Size
        >> s.audioSize >> s.found.path >> s.found.device >> s.found.inode >> s.found.size >> s.found.mtimeNs
        >> s.found.ctimeNs >> changes;
    // The numbers are checked before they are used: the kind before its cast to the enum, the
    // count before the loop. Trash is taken as the highest kind, so a kind added after it would be
    // refused until this bound moves.
    if (in.status() != QDataStream::Ok || kind < 0 || kind > qint32(UndoJournal::Step::Kind::Trash) || changes < 0
        || changes > 64)
        return false;
    s.kind = UndoJournal::Step::Kind(kind);
    for (qint32 i = 0; i < changes; ++i) {
        qint32 field = 0;
        FieldChange c;
        in >> field >> c.before >> c.after;
        if (field < 0 || field >= TagFieldCount)
            return false;
        c.field = TagField(field);
        s.changes.append(c);
    }
    return in.status() == QDataStream::Ok;
}

QByteArray encode(const QList<HistoryRun>& runs)
{
    QByteArray payload;
    // The stream version is pinned here and in decode, so that a program built with a newer Qt
    // still reads strings and booleans in the same form.
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << qint32(runs.size());
    for (const HistoryRun& r : runs) {
        out << r.id << r.when.toMSecsSinceEpoch() << qint32(r.kind) << r.commandLine << qint32(r.fileCount)
            << r.namesOnly << qint32(r.steps.size());
        for (const UndoJournal::Step& s : r.steps)
            writeStep(out, s);
    }
    // sizeof counts the terminating zero of the literal, hence the minus one: 8 bytes are written.
    // The file is then the 8 bytes, a 4-byte format, the payload and the digest, which covers the
    // payload alone.
    QByteArray file(kMagic, sizeof kMagic - 1);
    QDataStream head(&file, QIODevice::Append);
    head << kFormat;
    return file + payload + QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
}

// The runs of a list file; an error text for a file that is not a list of ours or was
// damaged (its checksum does not match).
std::optional<QList<HistoryRun>> decode(const QByteArray& file)
{
    // 8 + 4 = 12 bytes of head, so with the 32 of the digest a file under 44 bytes is refused
    // before anything is cut out of it.
    const qsizetype head = qsizetype(sizeof kMagic - 1) + 4;
    if (file.size() < head + kHashSize || !file.startsWith(QByteArray(kMagic, sizeof kMagic - 1)))
        return std::nullopt;
    QDataStream version(file.mid(sizeof kMagic - 1, 4));
    qint32 format = 0;
    version >> format;
    if (format != kFormat)
        return std::nullopt;
    const QByteArray payload = file.mid(head, file.size() - head - kHashSize);
    if (QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != file.right(kHashSize))
        return std::nullopt;
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 count = 0;
    in >> count;
    // The upper bound is the same constant that add trims to. Lowering kMaxRuns would make a
    // longer list already on disk be refused, not shortened.
    if (count < 0 || count > RunHistory::kMaxRuns)
        return std::nullopt;
    QList<HistoryRun> runs;
    for (qint32 i = 0; i < count; ++i) {
        HistoryRun r;
        qint64 when = 0;
        qint32 kind = 0, files = 0, steps = 0;
        in >> r.id >> when >> kind >> r.commandLine >> files >> r.namesOnly >> steps;
        // A step takes more than one byte, so a count above the payload's size cannot be true.
        // This bounds the loop below before it starts. Pictures must stay the last RunKind, or
        // this bound must change with it.
        if (in.status() != QDataStream::Ok || kind < 0 || kind > qint32(RunKind::Pictures) || steps < 0
            || steps > payload.size())
            return std::nullopt;
        r.when = QDateTime::fromMSecsSinceEpoch(when);
        r.kind = RunKind(kind);
        r.fileCount = files;
        for (qint32 j = 0; j < steps; ++j) {
            UndoJournal::Step s;
            if (!readStep(in, s))
                return std::nullopt;
            r.steps.append(s);
        }
        runs.append(r);
    }
    // Bytes left over mean that the reader and the writer disagree on the layout, so the whole
    // list is refused.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return runs;
}

// The file `now`, which an Undo of the run of `undone` brought back: when the run had found
// it as an older run left it, that run's steps take the file's new state, so that its own
// Undo finds the file as expected. A file someone changed between the two runs does not
// match, and the older run keeps passing it over.
void followUndo(const QList<UndoJournal::Step>& undone, const FileRef& now, QList<HistoryRun>& runs, qsizetype from)
{
    // A device of 0 marks a step without a recorded found state. The first step that has one for
    // this path tells how the file was before the run touched it.
    const auto first = std::find_if(undone.cbegin(), undone.cend(), [&now](const UndoJournal::Step& s) {
        return s.found.device != 0 && s.found.path == now.path;
    });
    if (first == undone.cend())
        return;
    const FileRef& found = first->found;
    for (qsizetype i = from; i < runs.size(); ++i) {
        QList<UndoJournal::Step>& steps = runs[i].steps;
        // The older run's last step on a file of that name.
        auto last = std::find_if(steps.rbegin(), steps.rend(),
                                 [&found](const UndoJournal::Step& s) { return s.file.path == found.path; });
        if (last == steps.rend())
            continue;
        // The same comparison as leftAs further down; the two must agree, or runChances would
        // promise an Undo that this function does not prepare. Example: an older run left a file
        // at 4000 bytes, the undone run found it so and wrote 4100. The Undo brings 4000 back but
        // with a new change time, which the older run's steps must take over.
        const bool asLeft = last->kind != UndoJournal::Step::Kind::Trash && last->file.sameFileAs(found)
                            && last->sizeAfter == found.size && last->mtimeAfterNs == found.mtimeNs
                            && last->file.ctimeNs == found.ctimeNs;
        if (asLeft) {
            // A copy, because `last` points into the list that the loop below changes.
            const FileRef then = last->file;
            // Each step of the older run on this file is moved on, not just its last one, so that
            // they go on naming one and the same file. Paths and tag positions stay as recorded.
            for (UndoJournal::Step& s : steps) {
                if (s.kind == UndoJournal::Step::Kind::Trash || !s.file.sameFileAs(then))
                    continue;
                s.file.device = now.device;
                s.file.inode = now.inode;
                s.file.ctimeNs = now.ctimeNs;
                s.sizeAfter = now.size;
                s.mtimeAfterNs = now.mtimeNs;
            }
        }
        // The newest older run with a file of that name decides.
        return;
    }
}

QString refusedText(const QString& path)
{
    return Get_Message(20980, QStringLiteral("The history of runs in %1 is damaged or not Vardel's; it was left as it is "
                                             "and no run can be taken back from it. Remove the file to start a new history."))
        .arg(path);
}

} // namespace

RunHistory::RunHistory(QString folder) : folder_(std::move(folder)) {}

QString RunHistory::defaultFolder() { return temporaryFilesFolder() + QStringLiteral("/history"); }

QString RunHistory::listPath() const { return QDir(folder_).filePath(QStringLiteral("runs")); }

QString RunHistory::bytesPath(qint64 id) const
{
    return QDir(folder_).filePath(QStringLiteral("run-%1.tags").arg(id));
}

RunHistory::Loaded RunHistory::load() const
{
    FolderLock lock(folder_, false);
    Loaded loaded;
    QFile file(listPath());
    if (!file.exists())
        return loaded;
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return loaded;
    }
    // A list of 20 runs of 50,000 files is far below this; a bigger file is not ours.
    if (file.size() > qint64(1) << 30) {
        loaded.error = refusedText(file.fileName());
        return loaded;
    }
    if (const std::optional<QList<HistoryRun>> runs = decode(file.readAll()))
        loaded.runs = *runs;
    else
        loaded.error = refusedText(file.fileName());
    return loaded;
}

// Replaces the whole list, so `runs` must come from a read made under the lock that the caller
// still holds. An empty return means success.
QString RunHistory::save(const QList<HistoryRun>& runs) const
{
    return writeFileDurably(listPath(), encode(runs));
}

QString RunHistory::add(RunKind kind, bool commandLine, const UndoJournal& journal)
{
    if (journal.isEmpty())
        return {};
    // The names and old tags of the user's files are for the user's eyes only.
    if (!QDir().mkpath(folder_)
        || !QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return folder_ + QStringLiteral(": ") + Get_Message(20981, QStringLiteral("the folder cannot be made"));
    FolderLock lock(folder_, true);
    if (!lock.held())
        return lock.error();
    Loaded loaded;
    {
        // Read under the lock already held.
        QFile file(listPath());
        if (file.exists()) {
            const std::optional<QList<HistoryRun>> runs =
                file.open(QIODevice::ReadOnly) ? decode(file.readAll()) : std::nullopt;
            // Leaving here keeps the unreadable list on disk; going on would replace it with a
            // list of one run.
            if (!runs)
                return refusedText(file.fileName());
            loaded.runs = *runs;
        }
    }
    HistoryRun run;
    // One above the highest id in the list: 9, 7 and 3 give 10, an empty list gives 1. An id can
    // come back once the newest run has been undone and removed.
    for (const HistoryRun& r : std::as_const(loaded.runs))
        run.id = std::max(run.id, r.id);
    ++run.id;
    run.when = QDateTime::currentDateTime();
    run.kind = kind;
    run.commandLine = commandLine;
    run.fileCount = journalFileCount(journal);
    run.namesOnly = journal.namesOnly();
    run.steps = journal.steps();
    // The old tags are written before the list names the run, so a failure here leaves the list as
    // it was. A run without tag bytes gets no such file.
    if (journal.tagBytesSize() > 0) {
        QSaveFile bytes(bytesPath(run.id));
        if (!bytes.open(QIODevice::WriteOnly) || !journal.copyTagBytesTo(bytes) || !bytes.commit())
            return bytes.fileName() + QStringLiteral(": ") + bytes.errorString();
    }
    QList<HistoryRun> runs{run};
    runs += loaded.runs;
    QList<HistoryRun> dropped;
    // 20 runs read plus the new one make 21, so the last, which is the oldest, goes.
    while (runs.size() > kMaxRuns)
        dropped.append(runs.takeLast());
    const QString error = save(runs);
    if (!error.isEmpty()) {
        QFile::remove(bytesPath(run.id));
        return error;
    }
    // The tags of dropped runs are deleted only after the new list is saved. Had the save failed,
    // the old list would still name those runs and need their files.
    for (const HistoryRun& r : std::as_const(dropped))
        QFile::remove(bytesPath(r.id));
    return {};
}

std::unique_ptr<UndoJournal> RunHistory::journalOf(const HistoryRun& run) const
{
    return UndoJournal::reopened(run.steps, bytesPath(run.id), run.namesOnly);
}

QString RunHistory::finishUndo(qint64 id, qsizetype stepsLeft, const QList<FileRef>& restored)
{
    FolderLock lock(folder_, true);
    if (!lock.held())
        return lock.error();
    QFile file(listPath());
    const std::optional<QList<HistoryRun>> read =
        file.open(QIODevice::ReadOnly) ? decode(file.readAll()) : std::nullopt;
    if (!read)
        return refusedText(file.fileName());
    QList<HistoryRun> runs = *read;
    const auto at = std::find_if(runs.begin(), runs.end(), [id](const HistoryRun& r) { return r.id == id; });
    // The run may have left the list since the caller read it, for instance dropped by another
    // process. There is then nothing to update, and this is no error.
    if (at == runs.end())
        return {};
    const qsizetype index = at - runs.begin();
    // Copied in full before the list is cut, because followUndo needs the found states of the
    // steps that are about to go.
    const QList<UndoJournal::Step> undone = runs[index].steps;
    if (stepsLeft > 0) {
        // The tag file stays here, as the steps left may still need it. The minimum keeps resize
        // from adding blank steps when stepsLeft exceeds the number held.
        runs[index].steps.resize(std::min(stepsLeft, runs[index].steps.size()));
    } else {
        QFile::remove(bytesPath(id));
        runs.removeAt(index);
    }
    // Removing the run moves the next older one to its place. For the newest run the older ones
    // start at 0 when it was removed and at 1 when it was kept.
    const qsizetype older = stepsLeft > 0 ? index + 1 : index;
    for (const FileRef& now : restored)
        followUndo(undone, now, runs, older);
    return save(runs);
}


// Files are told apart by device and inode, so a tag write and a rename of one file count once.
// Each Trash step counts as a file of its own: those two steps and two Trash steps give 3.
int journalFileCount(const UndoJournal& journal)
{
    QSet<QPair<quint64, quint64>> files;
    int trashed = 0;
    for (const UndoJournal::Step& s : journal.steps()) {
        if (s.kind == UndoJournal::Step::Kind::Trash)
            ++trashed;
        else
            files.insert({s.file.device, s.file.inode});
    }
    return int(files.size()) + trashed;
}

namespace {

using StepPtrs = QHash<QPair<quint64, quint64>, const UndoJournal::Step*>;

// Each file's last step in the run: the run left the file as that step did.
StepPtrs lastSteps(const HistoryRun& run)
{
    // insert replaces an earlier entry with the same key, so walking the steps in order leaves the
    // last one. The pointers lead into `run.steps`, which must outlive the map unchanged.
    StepPtrs last;
    for (const UndoJournal::Step& s : run.steps)
        if (s.kind != UndoJournal::Step::Kind::Trash)
            last.insert({s.file.device, s.file.inode}, &s);
    return last;
}

bool leftAs(const UndoJournal::Step& step, const FileRef& state)
{
    return state.sameFileAs(step.file) && state.size == step.sizeAfter && state.mtimeNs == step.mtimeAfterNs
           && state.ctimeNs == step.file.ctimeNs;
}

// Judges a file by its last step alone. It passes if the disk still shows that state, or if
// undoing newer runs would bring it back.
bool possible(const HistoryRun& run, const UndoJournal::Step& last, const QList<FileRef>& reachable)
{
    if (last.kind == UndoJournal::Step::Kind::TagWrite && run.namesOnly)
        return false;
    if (stepStillAsLeft(last, last.file.ctimeNs))
        return true;
    return std::any_of(reachable.cbegin(), reachable.cend(), [&last](const FileRef& r) { return leftAs(last, r); });
}

} // namespace

RunChances runChances(const HistoryRun& run, const QList<HistoryRun>& newer)
{
    // The states the newer runs' Undo would bring files back to, newest run first: a
    // file a newer run found as an older one left it comes back so when that newer run
    // can itself be taken back for it.
    QList<FileRef> reachable;
    for (const HistoryRun& r : newer) {
        const StepPtrs last = lastSteps(r);
        // Kept apart until the run is finished, so that a run's own found states cannot count in
        // favour of its own files.
        QList<FileRef> found;
        for (const UndoJournal::Step& s : r.steps) {
            const UndoJournal::Step* end = last.value({s.file.device, s.file.inode});
            // `end` is null when the run has no step but Trash ones for that device and inode.
            if (s.found.device != 0 && end && possible(r, *end, reachable))
                found.append(s.found);
        }
        reachable += found;
    }
    RunChances c;
    for (const UndoJournal::Step& s : run.steps) {
        if (s.kind == UndoJournal::Step::Kind::Trash) {
            ++c.files;
            // Its name free in a folder that is still there.
            const QFileInfo place(s.file.path);
            c.possible += !fileRefOf(s.file.path) && place.absoluteDir().exists() ? 1 : 0;
        }
    }
    const StepPtrs last = lastSteps(run);
    for (const UndoJournal::Step* s : last) {
        ++c.files;
        c.possible += possible(run, *s, reachable) ? 1 : 0;
    }
    return c;
}

// Relies on the newest-first order: ids 9, 8, 7 and a wanted 8 give 9 and 8. An unknown id gives
// an empty list, not all the runs.
QList<HistoryRun> runsFromNewestTo(const QList<HistoryRun>& runs, qint64 id)
{
    QList<HistoryRun> taken;
    for (const HistoryRun& r : runs) {
        taken.append(r);
        if (r.id == id)
            return taken;
    }
    return {};
}

std::optional<HistoryRun> newestPossibleRun(const QList<HistoryRun>& runs)
{
    // No newer runs are passed, so only the present state of the disk counts. A run whose files
    // were all changed by a newer one is skipped here.
    for (const HistoryRun& r : runs)
        if (runChances(r).possible > 0)
            return r;
    return std::nullopt;
}
