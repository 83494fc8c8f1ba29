#pragma once

#include "edit/run_view.h"

#include <QString>

class PreviewPlayer;
class TagComponent;

// Everything in the window that may hold a file open: the preview player and the
// window's tag component. Before a command or a run renames, moves, replaces or deletes
// a file, they let go of it here, in one way for all; after a rename they follow it.
class WindowFileHolders : public FileHolders {
public:
    WindowFileHolders(PreviewPlayer& preview, TagComponent& tags) : preview_(preview), tags_(tags) {}

    // `stopPreview`: the preview of the file stops too (delete, move), rather than going
    // on from its copy (rename, tag write).
    void letGo(const QString& path, bool stopPreview = false);

    void releaseFile(const QString& path) override { letGo(path); }
    void fileRenamed(const QString& from, const QString& to) override;

private:
    PreviewPlayer& preview_;
    TagComponent& tags_;
};
