#pragma once

#include "tags/tag_rewrite_plan.h"

#include <QList>
#include <QString>

// How a tag rewrite carries out the frame edits of its changes.

// `changes` with each frame edit that names a value field (the title, the artist, …, the
// comment in the language the comment field writes) turned into a change of that field,
// so that the ID3v1 block and the year's date follow it as they follow a field edit.
TagChanges withFieldFrameEdits(const FileTags& tags, TagChanges changes);

// The frames of a tag of version `source` rewritten as version `target` under `edits`.
class FrameEditor {
public:
    FrameEditor(const QList<FrameEdit>& edits, int source, int target);

    // Whether `frame` is one an edit names: it goes, and the edited frame takes the place
    // of the first one an edit sets.
    bool takes(const Id3v2RawFrame& frame, QList<TagFrame>& out);
    // Appends the frames set that the tag did not hold.
    void appendAdded(QList<TagFrame>& out);
    const QString& refusal() const { return refusal_; }

private:
    void put(const FrameKey& key, const QString& value, const QByteArray& old, QList<TagFrame>& out);

    FrameEditMatch match_;
    int source_;
    int target_;
    QString refusal_;
};
