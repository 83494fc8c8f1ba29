/*
 * Sorts frame edits into plain field changes and true frame edits, and applies the latter frame by
 * frame as a tag is rewritten. A FrameEditor is offered the old frames through takes, which uses
 * up the matching edits held in match_. appendAdded has to follow the last of those calls, because
 * it writes whatever edits are still unplaced. Both build frames through put, which reports
 * failure only by filling refusal_.
 */
#include "tags/frame_edits.h"

#include "tags/id3_text.h"

namespace {

// The language the comment field writes into: that of the tag's first comment without
// a description, else English.
QByteArray commentFieldLanguage(const FileTags& tags)
{
    for (const ListedTagFrame& f : listedFramesOf(tags)) {
        if (f.key.id == "COMM" && f.kind == FrameKind::Comment && f.key.description.isEmpty())
            return f.key.language.size() == 3 ? f.key.language : QByteArray("eng");
    }
    return "eng";
}

} // namespace

TagChanges withFieldFrameEdits(const FileTags& tags, TagChanges changes)
{
    QList<FrameEdit> rest;
    QByteArray commentLanguage;
    for (const FrameEdit& e : std::as_const(changes.frames)) {
        // An edit without a value still sets its field, to an empty string, rather than leaving
        // the optional unset.
        const QString value = e.value.value_or(QString());
        const QByteArray& id = e.key.id;
        std::optional<QString>* field = id == "TIT2" ? &changes.title
            : id == "TPE1"                          ? &changes.artist
            : id == "TALB"                          ? &changes.album
            : id == "TYER" || id == "TDRC"          ? &changes.year
            : id == "TCON"                          ? &changes.genre
            : id == "TPE2"                          ? &changes.albumArtist
            : id == "TCOM"                          ? &changes.composer
            : id == "TPOS"                          ? &changes.disc
            : id == "TRCK"                          ? &changes.trackText
                                                    : nullptr;
        if (id == "COMM" && e.key.description.isEmpty()) {
            if (commentLanguage.isEmpty())
                commentLanguage = commentFieldLanguage(tags);
            // A COMM edit without a language counts as the comment field; one in another language
            // stays a frame edit in rest.
            if (e.key.language.isEmpty() || qstricmp(e.key.language.constData(), commentLanguage.constData()) == 0)
                field = &changes.comment;
        }
        if (field)
            *field = value;
        else
            rest.append(e);
    }
    changes.frames = rest;
    return changes;
}

FrameEditor::FrameEditor(const QList<FrameEdit>& edits, int source, int target)
    : match_(edits), source_(source), target_(target)
{
}

void FrameEditor::put(const FrameKey& key, const QString& value, const QByteArray& old, QList<TagFrame>& out)
{
    QByteArray id = key.id;
    if (target_ == 2) {
        id = id3v22IdFor(key.id);
        if (id.isEmpty()) {
            // Only the first refusal is kept, and no frame is appended.
            if (refusal_.isEmpty())
                refusal_ = QStringLiteral("Frame %1 has no ID3v2.2 counterpart.").arg(QString::fromLatin1(key.id));
            return;
        }
    }
    out.append({id, 0, frameDataFor(target_, key, value, old)});
}

// True means the caller must not copy the old frame. If replaces stays false nothing is appended,
// so the frame disappears.
bool FrameEditor::takes(const Id3v2RawFrame& frame, QList<TagFrame>& out)
{
    if (match_.isEmpty())
        return false;
    bool replaces = false;
    FrameKey key;
    const FrameEdit* e = match_.take(listedFrameOf(frame, source_), &replaces, &key);
    if (!e)
        return false;
    if (replaces)
        put(key, *e->value, frame.content(source_), out);
    return true;
}

void FrameEditor::appendAdded(QList<TagFrame>& out)
{
    // No old frame exists here, so put gets empty old bytes.
    for (const FrameEdit& e : match_.unplaced())
        put(e.key, *e.value, {}, out);
}
