#pragma once

#include "edit/file_name_check.h"
#include "platform/path_entry.h"

#include <QString>

// Texts of the tag-and-rename work that no older message number covers (202xx), each
// fetched in the current language with its English default.

// Why a composed name cannot be a file name, in words.
QString fileNameProblemText(FileNameProblem problem);

// The tag component's reason for a failed or refused write (or read), in the current
// language. A reason the table does not know (the system's own text) stays as it is.
QString tagErrorInWords(const QString& reason);

// Headings of the boxes that report a failure.
QString nameRefusedText(const QString& name, FileNameProblem problem); // the file keeps its name
// The same for a name refused for `why` (a sentence).
QString nameKeptText(const QString& name, const QString& why);
QString renameFailedText(const QString& from, const QString& to, const QString& reason);
QString tagWriteFailedText(const QString& path, const QString& reason);
// "A file with this name already exists ... Replace ?" for `target`.
QString replaceQuestionText(const QString& target);
// The end of a run: the files passed over, one "name: reason" line each.
QString passedOverText(const QStringList& lines);
// The end of Undo: the entries that could not be restored, one "path: reason" line each.
QString undoFailuresText(const QStringList& lines);
// Why an Undo entry was passed over: its file is gone.
QString fileGoneText();
// Why a run passes a file over that was moved, replaced or changed since the run took it.
QString noLongerTheRunsFileText();
// Why what holds a name cannot be replaced (only a file can); "" for a file or nothing.
QString notReplaceableText(EntryKind kind);
// A new name that is another name (a hard link) of the same file.
QString hardLinkText();
// A tag that could not be read, as a reason for passing a file over.
QString tagNotReadText();
