#pragma once

#include "edit/name_parameters.h"
#include "edit/numbered_name.h"

#include <QList>
#include <QString>
#include <QStringList>

// Values that Save copies into every later file of a run: a flag and a value for each
// field whose "For All Files" box was ticked, and whether every later tag is removed.
struct ForAllValues {
    bool title = false, artist = false, album = false, comment = false, year = false, genre = false;
    QString titleValue, artistValue, albumValue, commentValue, yearValue, genreValue;
    bool AllRemove = false;
};

// The state a tag-and-rename run shares between the batch, the tag dialog, the name
// rules and the numbering.
struct EditState {
    int ProcessedCount = 0;     // files finished in the current run
    bool ApplyToAll = false;    // Save All was confirmed: later files are saved unseen
    bool ComposeNames = false;  // "Create filenames from:" is chosen
    bool DialogCancelled = false;
    bool BatchQuit = false;
    QString NewName;            // new base name of the current file: no folder, no extension
    NameRows Params;            // ParamValue, ParamSlot and the row ticks
    QString NameSeparator;
    ForAllValues ForAll;
    bool FilesRenamed = false;
    QString RenamedPath;
    // The numbering dialog's answer, from its OK to the end of the command.
    bool NumberTracks = false;
    bool NumberNames = false;
    bool NumberOnly = false;
    NumberingChoice Numbering;  // RemoveNumbers, NumberPrefix, RemovePrefix, PrefixToRemove
    // Files of the run left alone without a dialog, each as "name: reason", told at its end.
    QStringList PassedOver;
};

// One file changed by the last run: where it was, where it is now, and its tag values
// before the run.
struct UndoEntry {
    QString oldPath;  // "" marks an empty entry
    QString newPath;
    QString title, artist, album, copyright, comment, year, genre, track;
    bool tagsRecorded = false;  // the values above were read from the file
};
