#include "search/search_run.h"

#include "browse/folder_scan.h"
#include "platform/native_path.h"
#include "tags/read_tag.h"
#include "tags/tag_info.h"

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

    for (int i = 1; i <= scan.Count(); ++i) {
        if (halted()) {
            result.halted = true;
            break;
        }
        letEventsRun(false);
        const clsFile& f = scan.Item(i);
        bool keep = true;
        if (request.tagFilter) {
            TagInfo values;
            QString error;
            if (!readTagValues(f.sFilename, values, &error)) {
                keep = false;
                result.unreadable.append(shownPath(f.sFilename) + QStringLiteral(": ")
                                         + (error.isEmpty() ? QStringLiteral("Cannot be read") : error));
            } else {
                keep = criteriaMet(request.criteria, values);
            }
            letEventsRun(false);
        }
        if (keep) {
            ++result.filesKept;
            if (hooks.fileKept)
                hooks.fileKept(i, f);
        }
    }
    return result;
}
