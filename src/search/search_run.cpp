/*
 * Runs a search in two steps: the scan collects the files that match the pattern, then each is
 * kept at once or, with the tag filter on, only if its tag meets the criteria. The hooks are asked
 * for a halt and told of the files kept. What cannot be read is gathered as text and does not end
 * the run. Scan items count from 1 and the indexes of the tag reading from 0, hence the index + 1
 * below.
 */
#include "search/search_run.h"

#include "common/message_catalogue.h"
#include "browse/folder_scan.h"
#include "platform/native_path.h"
#include "tags/read_tag.h"
#include "tags/tag_info.h"
#include "tags/tag_read_pool.h"

#include <QElapsedTimer>


SearchResult runSearch(const SearchRequest& request, const SearchHooks& hooks)
{
    SearchResult result;
    result.lookIn = normaliseLookIn(request.lookIn);
    result.pattern = normaliseFilePattern(request.filePattern);
    const auto halted = [&] { return hooks.haltRequested && hooks.haltRequested(); };
    if (halted()) {
        result.halted = true;
        return result;
    }
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Without now, the hook runs only when 10 ms have passed; the clock restarts after it, so its
    // own time is not counted.
    const auto letEventsRun = [&](bool now) {
        if (hooks.letEventsRun && (now || sinceEvents.elapsed() >= 10)) {
            hooks.letEventsRun();
            sinceEvents.restart();
        }
    };

    ScanHooks scanHooks;
    scanHooks.stopRequested = halted;
    scanHooks.letEventsRun = [&] { letEventsRun(true); };
    scanHooks.folderEntered = hooks.folderEntered;
    scanHooks.unreadable = [&](const QString& path, const QString& reason) {
        result.unreadable.append(shownPath(path) + QStringLiteral(": ") + reason);
    };
    colFiles scan;
    // An empty look-in folder is no folder: nothing is found.
    if (!result.lookIn.isEmpty())
        scan.LoadFiles(result.lookIn, result.pattern, request.subfolders, scanHooks);
    result.filesScanned = scan.Count();
    // A halt or Esc pressed during a short scan is seen before the first file.
    letEventsRun(true);

    const auto kept = [&](int i) {
        ++result.filesKept;
        if (hooks.fileKept)
            hooks.fileKept(i, scan.Item(i));
    };
    if (!request.tagFilter) {
        for (int i = 1; i <= scan.Count(); ++i) {
            if (halted()) {
                result.halted = true;
                break;
            }
            letEventsRun(false);
            kept(i);
        }
        return result;
    }

    // The tags are read on several threads and the files kept here in their order.
    int handedOn = 0;
    const auto ready = [&](int index, TagInfoRead& r) {
        // A result that arrives after the halt is dropped, so the files kept stay as they were.
        if (result.halted)
            return;
        if (halted()) {
            result.halted = true;
            return;
        }
        // Lets breathe() see when the last file is done: a halt that comes after it no longer
        // marks a finished run as halted.
        handedOn = index + 1;
        const clsFile& f = scan.Item(index + 1);
        if (!r.read) {
            result.unreadable.append(shownPath(f.sFilename) + QStringLiteral(": ")
                                     + (r.error.isEmpty() ? Get_Message(21322, QStringLiteral("Cannot be read")) : r.error));
        } else if (criteriaMet(request.criteria, r.info)) {
            kept(index + 1);
        }
    };
    const auto breathe = [&](int) {
        letEventsRun(false);
        if (!result.halted && handedOn < scan.Count() && halted())
            result.halted = true;
        return !result.halted;
    };
    readTagInfosInOrder(
        scan.Count(), [&scan](int index) { return scan.Item(index + 1).sFilename; }, false, ready, breathe);
    return result;
}
