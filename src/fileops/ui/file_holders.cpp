/*
 * Has the player stop or merely release the file, then empties the tag component if it holds that
 * same path; an empty path leaves the tags alone.
 */
#include "fileops/ui/file_holders.h"

#include "fileops/ui/preview_player.h"
#include "tags/tag_component.h"

void WindowFileHolders::letGo(const QString& path, bool stopPreview)
{
    if (stopPreview)
        preview_.stopPreviewOf(path);
    else
        preview_.releaseFile(path);
    if (!path.isEmpty() && tags_.File() == path) {
        tags_.SetFile(QString());
        tags_.Release();
    }
}

void WindowFileHolders::fileRenamed(const QString& from, const QString& to) { preview_.fileRenamed(from, to); }
