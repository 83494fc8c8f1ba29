/*
 * Words the failures, refusals and questions of tag writing and renaming. Each function fetches
 * its sentences by number from the message catalogue, passing the English text as default, and the
 * box texts put paths and reasons between them. Reasons from the tag component arrive as English
 * sentences and are first traced back to their number through a table; the other reasons are
 * chosen from an enum or fixed. Nothing is stored here, so each call asks the catalogue anew.
 */
#include "edit/edit_messages.h"

#include "common/message_catalogue.h"
#include "platform/native_path.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// One row of the table that tagErrorInWords searches from the top; the first row that fits wins.
// Two rows may share a number, as 20203 does for the same sentence with and without its full stop.
// The code handles one "%1" per sentence.
struct KnownReason {
    int number;
    const char* english; // "%1" stands for the part the component fills in
};

// Every reason the tag component gives in English, with its number. The component's
// wording is matched whole, so a changed wording falls back to the English text
// rather than to a wrong translation.
const KnownReason kReasons[] = {
    {20201, "No file is set."},
    {20202, "The file does not exist."},
    {20203, "Not a regular file."},
    {20203, "Not a regular file"},
    {20204, "The file is read-only."},
    {20205, "The file has other hard links, which a rewrite would separate from it."},
    {20206, "The file changed while it was read."},
    {20207, "The new file did not read back as planned; the file was left unchanged."},
    {20208, "Cannot create a file in the folder: %1"},
    {20209, "The file changed while it was written; it was left as it is."},
    {20210, "The new ID3v2 tag would be too large."},
    {20211, "The ID3v2 tag does not begin the file."},
    {20212, "The file holds a second ID3v2 tag right after the first."},
    {20213, "The file holds no MPEG audio."},
    {20214, "Frame %1 of the ID3v2.2 tag has no ID3v2.3 counterpart."},
    {20215, "The picture frame of the ID3v2.2 tag is damaged."},
    {20216, "Frame %1 is damaged."},
    {20217, "Frame %1 uses a text encoding that ID3v2.3 lacks and cannot be converted."},
    {20218, "Frame %1 could not be converted."},
    {20219, "Frame %1 is encrypted and cannot be converted to ID3v2.3."},
    {20220, "Frame %1 is compressed without a usable size."},
    {20221, "Frame %1 is compressed and cannot be converted to ID3v2.3."},
    {20222, "The ID3v2 tag runs past the end of the file."},
    {20223, "ID3v2.%1 tags are not supported."},
    {20224, "The extended header of the ID3v2 tag is cut off."},
    {20225, "The extended header of the ID3v2 tag has a wrong size."},
    {20226, "The last frame header of the ID3v2 tag is cut off."},
    {20227, "Frame '%1' has an invalid id."},
    {20228, "Frame %1 is empty (size 0)."},
    {20229, "Frame %1 runs past the end of the tag."},
    {20230, "No file given"},
};

QString shown(const QString& path) { return shownPath(path); }

} // namespace

// Compares `reason` with each known sentence and returns the catalogue's text for the one that
// fits. "Frame TIT2 is damaged." fits "Frame %1 is damaged.", so message 20216 is fetched and its
// "%1" becomes "TIT2".
QString tagErrorInWords(const QString& reason)
{
    for (const KnownReason& known : kReasons) {
        const QString english = QString::fromLatin1(known.english);
        const qsizetype hole = english.indexOf(QLatin1String("%1"));
        // Sentences without a variable part need no pattern; plain equality decides.
        if (hole < 0) {
            if (reason == english)
                return Get_Message(known.number, english);
            continue;
        }
        // The text on both sides of "%1" is escaped, since full stops and the like have a meaning
        // in a pattern, and the anchors make the whole reason fit rather than a piece of it. The 2
        // skips the length of "%1".
        const QRegularExpression whole(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(english.left(hole)) + QStringLiteral("(.*)")
            + QRegularExpression::escape(english.mid(hole + 2))));
        const QRegularExpressionMatch m = whole.match(reason);
        // The default still holds its "%1", so the captured part is filled in the same way whether
        // the catalogue gives a translation or the English text.
        if (m.hasMatch())
            return Get_Message(known.number, english).replace(QLatin1String("%1"), m.captured(1));
    }
    return reason;
}

// None gives an empty string, so callers test for a problem before they show the text.
QString fileNameProblemText(FileNameProblem problem)
{
    switch (problem) {
    case FileNameProblem::None: break;
    case FileNameProblem::Empty: return Get_Message(20241, QStringLiteral("The name is empty."));
    case FileNameProblem::DotName:
        return Get_Message(20242, QStringLiteral("The names \".\" and \"..\" belong to folders."));
    case FileNameProblem::Slash:
        return Get_Message(20243, QStringLiteral("A file name cannot hold \"/\": it would lead into another folder."));
    case FileNameProblem::Nul: return Get_Message(20244, QStringLiteral("A file name cannot hold a NUL character."));
    case FileNameProblem::Control:
        return Get_Message(20800, QStringLiteral("A file name cannot hold control characters (line breaks, tabs)."));
    case FileNameProblem::TooLong:
        return Get_Message(20245, QStringLiteral("The name is longer than the file system allows (255 bytes)."));
    }
    return {};
}

QString nameRefusedText(const QString& name, FileNameProblem problem)
{
    return nameKeptText(name, fileNameProblemText(problem));
}

// The name stands between blank lines, then `why`, then the closing sentence on a line of its own.
// `why` is shown as given and must already be in the user's language.
QString nameKeptText(const QString& name, const QString& why)
{
    return Get_Message(20240, QStringLiteral("This name cannot be given to a file:")) + QStringLiteral("\n\n")
        + shown(name) + QStringLiteral("\n\n") + why + u'\n'
        + Get_Message(20246, QStringLiteral("The file keeps its name."));
}

// Unlike tagWriteFailedText, this shows `reason` untouched, so a tag component's sentence would
// have to go through tagErrorInWords first.
QString renameFailedText(const QString& from, const QString& to, const QString& reason)
{
    return Get_Message(20247, QStringLiteral("The file could not be renamed:")) + QStringLiteral("\n\n") + shown(from)
        + QStringLiteral("\n-->  ") + shown(to) + QStringLiteral("\n\n") + reason;
}

QString tagWriteFailedText(const QString& path, const QString& reason)
{
    // The "File : " label is fixed text and does not come from the catalogue.
    return QStringLiteral("File : ") + shown(path) + QStringLiteral("\n\n")
        + Get_Message(20200, QStringLiteral("The Tag of this file could not be written; the file was left as it was."))
        + QStringLiteral("\n\n") + tagErrorInWords(reason);
}

QString replaceQuestionText(const QString& target)
{
    return shown(target) + QStringLiteral("\n\n") + Get_Message(20001, QStringLiteral("ALREADY EXISTING ... REPLACE ?"));
}

// The lines are joined as they are; an empty list would leave the heading with nothing under it.
QString passedOverText(const QStringList& lines)
{
    return Get_Message(20248, QStringLiteral("These files were passed over or kept their names:")) + QStringLiteral("\n\n")
        + lines.join(u'\n');
}

QString undoFailuresText(const QStringList& lines)
{
    return Get_Message(20249, QStringLiteral("These files could not be restored:")) + QStringLiteral("\n\n")
        + lines.join(u'\n');
}

// The empty result is a signal as well as a text: the plan's name check marks a file as replacing
// another only when this is empty, and otherwise keeps the old name with this text as the problem.
QString notReplaceableText(EntryKind kind)
{
    switch (kind) {
    case EntryKind::None:
    case EntryKind::File: return {};
    case EntryKind::Folder:
        return Get_Message(20540, QStringLiteral("A folder has this name; only a file can be replaced."));
    case EntryKind::Other: break;
    }
    return Get_Message(20541, QStringLiteral("Something other than a file has this name; only a file can be replaced."));
}

QString noLongerTheRunsFileText()
{
    return Get_Message(20804, QStringLiteral("It is no longer the file the run started with; it was left as it is."));
}

// Shares number 20202 with the tag component's sentence in the table, so both read alike in every
// language.
QString fileGoneText() { return Get_Message(20202, QStringLiteral("The file does not exist.")); }

// A clause without a full stop, because the plan may add the cause in brackets: "... so it was not
// overwritten (The file does not exist.)".
QString tagNotReadText()
{
    return Get_Message(20250, QStringLiteral("its Tag could not be read, so it was not overwritten"));
}

// The plan uses this when the new path leads to the same device and inode and the two names differ
// in more than letter case.
QString hardLinkText()
{
    return Get_Message(20802, QStringLiteral("The new name is another name (hard link) of the same file."));
}
