#pragma once

#include "edit/field_values.h"
#include "edit/numbered_name.h"
#include "edit/run_settings.h"
#include "tags/tag_frames.h"

#include <QList>
#include <QString>

#include <optional>

// A run's plan: for each file, in the run's order, what it holds, which fields change
// (old → new), its new name and whatever keeps a step from being done. Computed before
// anything is written; the preview shows it and the run applies exactly it.

// A file as a run found it: its path, the identity that stays with it through renames
// (the device and inode), and its size, modification time and change time, which tell a
// file changed or replaced since (an inode number freed by a deleted file is soon given
// again; a tool can write a file of the same size and set its modification time back,
// but not its change time).
struct FileRef {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;

    bool sameFileAs(const FileRef& other) const { return device == other.device && inode == other.inode; }
    bool unchangedSince(const FileRef& then) const
    {
        return sameFileAs(then) && size == then.size && mtimeNs == then.mtimeNs && ctimeNs == then.ctimeNs;
    }
};
// The file at `path` now; nothing when there is none (a link is followed).
std::optional<FileRef> fileRefOf(const QString& path);

struct PlannedFile {
    FileRef file;
    FieldValues before;            // the values read (all empty when the tag was not read)
    QList<FieldChange> changes;    // the fields written, in field order
    QList<PictureEdit> pictures;   // the picture changes, in their order
    QList<FrameChange> frames;     // single frames set or removed, with what they held
    bool removesTags = false;      // the whole ID3v2 tag and ID3v1 block go
    QString newPath;               // the path after the run; the file's own when it keeps its name
    bool replacesOther = false;    // the new name belongs to a file outside the run: asked first
    // Why the file is left alone ("" when nothing is wrong) and whether that also keeps
    // its tag from being written (a tag that could not be read is never overwritten).
    QString problem;
    bool leftAlone = false;
    QString wantedName;            // the name the rules gave when it differs from the file's own
                                   // (kept when the checks refuse it, for the user to see)

    bool writesTag() const { return !leftAlone && (!changes.isEmpty() || !pictures.isEmpty() || !frames.isEmpty() || removesTags); }
    bool renames() const { return !leftAlone && newPath != file.path; }
    bool changesAnything() const { return writesTag() || renames(); }
};

struct RunPlan {
    QList<PlannedFile> files;

    int changingCount() const;
};

// What a read of a file for a plan gave: its values, or why they could not be read.
struct ReadValues {
    std::optional<FieldValues> values;
    QString error;
};
ReadValues readValuesOf(const QString& path);

// The base name the name rules work on for `fileName` ("old name" for "old name.mp3").
QString ruleBaseName(const QString& fileName);

// A file of a tag-and-rename run after the first: its values as the run's settings make
// them, and the name they compose.
PlannedFile planTagFile(const FileRef& file, const ReadValues& read, const RunSettings& settings);

// The file the user edited in the dialog: `edited` are the fields as left in the dialog,
// `newBaseName` the name it shows, composed by `rule` where one is given.
PlannedFile planEditedFile(const FileRef& file, const FieldValues& before, const FieldValues& edited,
                           const QString& newBaseName, const PortableNames& portable = {},
                           const QList<PictureEdit>& pictures = {}, const QList<FrameChange>& frames = {},
                           const RunSettings* rule = nullptr);

// What the numbering dialog asks.
struct NumberingRequest {
    bool tracks = false;        // the position becomes the track number
    bool names = false;         // the position goes in front of the name
    bool numberOnly = false;    // "Incremental number only"
    NumberingChoice choice;
    PortableNames portable;     // numbered names that also work on Windows
    bool nothingToDo() const;
};
// The file at `position` (1 for the first) of a numbering run; `width` is the digit count
// of the numbers. `read` is needed for track numbers only.
PlannedFile planNumberedFile(const FileRef& file, int position, int width, const NumberingRequest& request,
                             const ReadValues& read);

// Checks the new names of the whole plan: a name a file cannot have, two files of the run
// given one name, a name that is another name of the same file (a hard link), a name
// that belongs to a file of the run that keeps it. A name held by a file of the run that
// moves away is fine (the run frees it first); one held by a file outside the run is
// marked `replacesOther` and asked about when the run gets there.
void checkNewNames(RunPlan& plan);

// Checks the new names of `plan`, a part of a longer run, against the whole run: the
// run's other files (`others`, where each stands now) keep their names while this part
// is applied, so a name one of them holds is refused, never offered for replacing.
void checkNewNamesWithin(RunPlan& plan, const QList<FileRef>& others);
