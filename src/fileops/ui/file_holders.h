#pragma once

#include <QString>

class PreviewPlayer;
class TagComponent;

// Everything in the window that may hold a file open: the preview player and the
// window's tag component. Before a command or a run renames, moves, replaces or deletes
// a file, they let go of it here, in one way for all.
class FileHolders {
public:
    FileHolders(PreviewPlayer& preview, TagComponent& tags) : preview_(preview), tags_(tags) {}

    // `stopPreview`: the preview of the file stops too (delete, move), rather than going
    // on from its copy (rename, tag write).
    void letGo(const QString& path, bool stopPreview = false);

private:
    PreviewPlayer& preview_;
    TagComponent& tags_;
};
