#pragma once

#include "tags/id3v2_frame_bytes.h"
#include "tags/tag_file_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Every frame of a tag as a user sees it, and edits of single frames by what names
// them: the id, and for the frames a tag may hold several of, their description and
// language.

// What a frame holds, as far as it can be shown and edited as text.
enum class FrameKind {
    Text,      // T??? but TXXX: one text (several joined by "/")
    UserText,  // TXXX: a description and a text
    Comment,   // COMM: a language, a description and a text
    Lyrics,    // USLT: the same
    Url,       // W??? but WXXX: a link
    UserUrl,   // WXXX: a description and a link
    Rating,    // POPM: an owner, 0 to 5 stars and a play count
    Binary     // anything else, or a frame that cannot be read as text: kept as bytes
};

// Which frame an edit means. `id` is the ID3v2.3/2.4 id. `description` is the
// description of COMM, USLT, TXXX and WXXX and the owner of POPM; `language` the three
// letters of COMM and USLT, "" for any.
struct FrameKey {
    QByteArray id;
    QString description;
    QByteArray language;

    bool operator==(const FrameKey&) const = default;
};

// One frame as a tag holds it.
struct ListedTagFrame {
    FrameKey key;             // its id, description and language as stored
    FrameKind kind = FrameKind::Binary;
    QString value;            // the text, the link, or the stars ("0" … "5"); "" for bytes
    qint64 size = 0;          // the frame's data in bytes
    bool editable() const { return kind != FrameKind::Binary; }
};

// The frames of the leading ID3v2 tag of `tags`, in their order. A frame of an
// ID3v2.2 tag is given its ID3v2.3 id where it has one. Pictures are listed as bytes.
QList<ListedTagFrame> listedFramesOf(const FileTags& tags);

// The same, read from the file at `path`; nothing, with the reason, when it cannot be
// read.
std::optional<QList<ListedTagFrame>> readListedFrames(const QString& path, QString* error = nullptr);

// The kind of frame `id` names; Binary for an id that is not edited as text.
FrameKind frameKindOf(const QByteArray& id);
// Whether `id` is a frame id ID3v2.3 or ID3v2.4 defines.
bool isKnownFrameId(const QByteArray& id);

// `ID`, `ID:DESCRIPTION` or `ID:DESCRIPTION:LANG` ("TXXX:MOOD", "USLT::eng",
// "COMM:note:ita") as a key; nothing, with the reason in `problem`, when the text is
// not one or names a frame that cannot be set (`forRemoval` allows every known id).
std::optional<FrameKey> parseFrameKey(const QString& keyText, bool forRemoval, QString* problem);
// The key written back as such a text.
QString frameKeyText(const FrameKey& key);

// Whether `frame` is the one `key` names: the same id, and the same description and
// language where the key's kind has them (any language when the key gives none; a
// rating of any owner when the key names none).
bool frameMatches(const ListedTagFrame& frame, const FrameKey& key);

// Stars (0 … 5) as the byte a POPM frame holds, and back.
int ratingByteOfStars(int stars);
int starsOfRatingByte(int byte);

// Whether `value` can be stored in a frame of `kind`; the reason when not.
bool frameValueFits(FrameKind kind, const QString& value, QString* problem);

// An edit of one frame: `value` sets it (adding it where the tag has none), nothing
// removes every frame the key names.
struct FrameEdit {
    FrameKey key;
    std::optional<QString> value;

    bool operator==(const FrameEdit&) const = default;
};

// The data of a frame of version `major` that holds `value` for `key`; `old` is the
// content of the frame it replaces, if any (a rating keeps its play count).
QByteArray frameDataFor(int major, const FrameKey& key, const QString& value, const QByteArray& old = {});

// The frame `frame` of a tag of version `major` as a user sees it.
ListedTagFrame listedFrameOf(const Id3v2RawFrame& frame, int major);

// Which edit of a list takes each frame of a tag, the frames walked in the tag's order:
// the last edit of each key counts; the first frame it names takes its value (keeping
// its language where the edit gives none), the others it names go.
class FrameEditMatch {
public:
    explicit FrameEditMatch(const QList<FrameEdit>& edits);
    bool isEmpty() const { return edits_.isEmpty(); }
    // The edit that takes `frame`, nothing when none does; `replaces` tells whether the
    // frame takes its value (else it goes), and `key` receives the key to write it with.
    const FrameEdit* take(const ListedTagFrame& frame, bool* replaces, FrameKey* key);
    // The edits that set a frame that none of those walked was.
    QList<FrameEdit> unplaced() const;

private:
    QList<FrameEdit> edits_;
    QList<bool> placed_;
};

// The frames of a tag holding `frames` once `edits` are written, in the order the
// writer puts them.
QList<ListedTagFrame> framesAfter(const QList<ListedTagFrame>& frames, const QList<FrameEdit>& edits);

// A set or removed frame and what it held before.
struct FrameChange {
    FrameEdit edit;
    bool existed = false;     // the tag holds such a frame
    QString before;           // the first such frame's value
};

// The edits of `edits` that change a tag holding `frames`, with what they replace: a
// value that is already there, or the removal of a frame that is not, is left out.
// A later edit of the same key wins over an earlier one.
QList<FrameChange> frameChangesOf(const QList<ListedTagFrame>& frames, const QList<FrameEdit>& edits);
