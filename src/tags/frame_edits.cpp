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
    : source_(source), target_(target)
{
    // The last edit of a key is the one that counts.
    for (const FrameEdit& e : edits) {
        for (qsizetype i = 0; i < edits_.size(); ++i) {
            if (edits_[i].key == e.key) {
                edits_.removeAt(i);
                break;
            }
        }
        edits_.append(e);
    }
    placed_ = QList<bool>(edits_.size(), false);
}

void FrameEditor::put(const FrameKey& key, const QString& value, const QByteArray& old, QList<TagFrame>& out)
{
    QByteArray id = key.id;
    if (target_ == 2) {
        id = id3v22IdFor(key.id);
        if (id.isEmpty()) {
            if (refusal_.isEmpty())
                refusal_ = QStringLiteral("Frame %1 has no ID3v2.2 counterpart.").arg(QString::fromLatin1(key.id));
            return;
        }
    }
    out.append({id, 0, frameDataFor(target_, key, value, old)});
}

bool FrameEditor::takes(const Id3v2RawFrame& frame, QList<TagFrame>& out)
{
    if (edits_.isEmpty())
        return false;
    const ListedTagFrame listed = listedFrameOf(frame, source_);
    for (qsizetype i = 0; i < edits_.size(); ++i) {
        const FrameEdit& e = edits_[i];
        if (!frameMatches(listed, e.key))
            continue;
        if (e.value && !placed_[i]) {
            // A comment or lyrics set without a language keeps the one it replaces.
            FrameKey key = e.key;
            if (key.language.isEmpty())
                key.language = listed.key.language;
            put(key, *e.value, frame.content(source_), out);
        }
        placed_[i] = true;
        return true;
    }
    return false;
}

void FrameEditor::appendAdded(QList<TagFrame>& out)
{
    for (qsizetype i = 0; i < edits_.size(); ++i) {
        if (edits_[i].value && !placed_[i])
            put(edits_[i].key, *edits_[i].value, {}, out);
        placed_[i] = true;
    }
}
