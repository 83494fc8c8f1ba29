#include "export/csv_export_run.h"

#include "common/message_catalogue.h"
#include "browse/compact_file_list.h"
#include "browse/folder_scan.h"
#include "export/csv_output_file.h"
#include "platform/native_path.h"
#include "tags/read_tag.h"
#include "tags/tag_read_pool.h"

#include <QElapsedTimer>


#include <sys/stat.h>

namespace {
// The output itself, should it lie in the tree under an .mp3 name. It does not grow
// between the head lines and the end of the scan, so a file of another length is another
// file, and only files of its length are looked at again.
bool sameFile(const QString& path, qint64 length, const std::optional<CsvOutputFile::Identity>& identity)
{
    if (!identity || length != identity->length)
        return false;
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0 && quint64(st.st_dev) == identity->device
        && quint64(st.st_ino) == identity->inode;
}
} // namespace

ExportResult runCsvExport(CsvOutputFile& out, const ExportRequest& request, const ExportHooks& hooks)
{
    ExportResult result;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const auto letEventsRun = [&](bool now) {
        if (hooks.letEventsRun && (now || sinceEvents.elapsed() >= 10)) {
            hooks.letEventsRun();
            sinceEvents.restart();
        }
    };

    for (const QString& line : exportHeadLines(shownPath(request.currentFolder),
                                               exportHeaderLine(request.columns, request.captions))) {
        if (!out.writeLine(line)) {
            result.outcome = ExportResult::Outcome::HeadFailed;
            result.error = out.error();
            return result;
        }
    }
    if (!out.flush()) {
        result.outcome = ExportResult::Outcome::HeadFailed;
        result.error = out.error();
        return result;
    }

    ScanHooks scanHooks;
    scanHooks.letEventsRun = [&] { letEventsRun(true); };
    scanHooks.stopRequested = hooks.stopRequested;
    scanHooks.unreadable = [&](const QString& path, const QString& reason) {
        result.unreadable.append(shownPath(path) + QStringLiteral(": ") + reason);
    };
    // A tree of hundreds of thousands of files: each kept in a few dozen bytes.
    CompactFileList files;
    const auto own = out.identity();
    scanFiles(request.currentFolder, QStringLiteral("*.mp3"), request.subfolders && !request.shownNames, scanHooks,
              [&](const QString& folderBase, const QString& name, qint64 length) {
                  if (!sameFile(folderBase + name, length, own)
                      && (!request.shownNames || request.shownNames->contains(name)))
                      files.add(folderBase, name, length);
              });
    result.filesFound = files.count();
    letEventsRun(true);
    if (hooks.stopRequested && hooks.stopRequested()) {
        result.outcome = ExportResult::Outcome::Halted;
        return result;
    }
    if (files.count() == 0) {
        result.outcome = ExportResult::Outcome::NoFiles;
        return result;
    }

    if (hooks.rowsStarting)
        hooks.rowsStarting(result.filesFound);
    // The tags are read on several threads and the rows written here in the files' order.
    QString previousFolder;
    bool first = true;
    bool halted = false;
    bool failed = false;
    int rowsHanded = 0;
    const auto ready = [&](int index, TagInfoRead& r) {
        if (halted || failed)
            return;
        if (hooks.stopRequested && hooks.stopRequested()) {
            halted = true;
            return;
        }
        const int i = index + 1;
        const QString& folder = files.folderBase(index);
        if (first || folder != previousFolder) {
            first = false;
            previousFolder = folder;
            if (!out.writeLine(QStringLiteral(" "))) {
                failed = true;
                return;
            }
        }
        if (hooks.rowStarting)
            hooks.rowStarting(i, result.filesFound);

        ExportFileValues values;
        values.folder = shownPath(folder);
        values.name = shownPath(files.name(index));
        // The length itself, also of a file the user may not read.
        values.length = files.length(index);
        values.tagRead = r.read;
        if (values.tagRead) {
            const TagInfo& info = r.info;
            values.artist = info.artist;
            values.title = info.title;
            values.album = info.album;
            values.year = info.year;
            values.genre = info.genre;
            values.comment = info.comment;
            values.track = info.track;
            values.bitrateKbps = r.audio.bitrateKbps;
            values.frequencyHz = r.audio.frequencyHz;
            values.durationMs = info.duration;
        } else {
            result.unreadable.append(shownPath(files.path(index)) + QStringLiteral(": ")
                                     + (r.error.isEmpty() ? Get_Message(21322, QStringLiteral("Cannot be read")) : r.error));
        }
        if (!out.writeLine(exportRow(request.columns, values), true)) {
            failed = true;
            return;
        }
        ++rowsHanded;
    };
    const auto breathe = [&](int) {
        letEventsRun(false);
        if (!halted && !failed && rowsHanded < result.filesFound && hooks.stopRequested
            && hooks.stopRequested())
            halted = true;
        return !halted && !failed;
    };
    readTagInfosInOrder(
        result.filesFound, [&files](int i) { return files.path(i); }, true, ready, breathe);
    // The rows that went out whole, also when the last block could not be written.
    failed = !out.flush() || failed;
    result.rowsWritten = out.countedLinesOut();
    if (failed) {
        result.outcome = ExportResult::Outcome::RowFailed;
        result.error = out.error();
    } else if (halted) {
        result.outcome = ExportResult::Outcome::Halted;
    }
    return result;
}
