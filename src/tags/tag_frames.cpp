/*
 * Turns raw ID3v2 frames into a list of keys and text values, and applies edits to that list by
 * key. The id alone decides a frame's kind, and the kind decides how its bytes are read, which
 * keys and values are accepted and how new bytes are built. A key text is parsed into a key,
 * matched against the listed frames, and its edit then replaces, removes or adds a frame. The
 * matching rule is shared by the change report and the edited list, so a change to it affects
 * both. Nothing here writes a file.
 */
#include "tags/tag_frames.h"

#include "tags/id3_text.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// The set is built on the first call and then shared. An id absent from it is treated as binary
// and refused as a key.
const QSet<QByteArray>& knownIds()
{
    // ID3v2.3 and ID3v2.4, and the frames iTunes and others add that readers know.
    static const QSet<QByteArray> ids = [] {
        QSet<QByteArray> s;
        for (const char* id :
             {"AENC", "APIC", "ASPI", "COMM", "COMR", "ENCR", "EQU2", "EQUA", "ETCO", "GEOB", "GRID", "IPLS", "LINK",
              "MCDI", "MLLT", "OWNE", "PRIV", "PCNT", "POPM", "POSS", "RBUF", "RVA2", "RVAD", "RVRB", "SEEK", "SIGN",
              "SYLT", "SYTC", "TALB", "TBPM", "TCOM", "TCON", "TCOP", "TDAT", "TDEN", "TDLY", "TDOR", "TDRC", "TDRL",
              "TDTG", "TENC", "TEXT", "TFLT", "TIME", "TIPL", "TIT1", "TIT2", "TIT3", "TKEY", "TLAN", "TLEN", "TMCL",
              "TMED", "TMOO", "TOAL", "TOFN", "TOLY", "TOPE", "TORY", "TOWN", "TPE1", "TPE2", "TPE3", "TPE4", "TPOS",
              "TPRO", "TPUB", "TRCK", "TRDA", "TRSN", "TRSO", "TSIZ", "TSOA", "TSOP", "TSOT", "TSRC", "TSSE", "TSST",
              "TYER", "TXXX", "UFID", "USER", "USLT", "WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB",
              "WXXX", "TCMP", "TSO2", "TSOC", "TCAT", "TDES", "TGID", "TKWD", "WFED", "PCST", "GRP1", "MVNM", "MVIN",
              "CHAP", "CTOC"})
            s.insert(QByteArray(id));
        return s;
    }();
    return ids;
}

bool hasDescription(FrameKind kind)
{
    return kind == FrameKind::UserText || kind == FrameKind::Comment || kind == FrameKind::Lyrics
        || kind == FrameKind::UserUrl || kind == FrameKind::Rating;
}

bool hasLanguage(FrameKind kind) { return kind == FrameKind::Comment || kind == FrameKind::Lyrics; }

// Where the first string of `data` in `encoding` ends, and where the next begins.
std::pair<qsizetype, qsizetype> firstStringEnd(const QByteArray& data, int encoding)
{
    // Encodings 1 and 2 are UTF-16, where the terminator is two zero bytes on a character
    // boundary. Stepping by 2 keeps the bytes 41 00 00 01 from being taken for an end in the
    // middle, while 00 41 00 00 gives an end at 2 and a next start at 4.
    const bool wide = encoding == 1 || encoding == 2;
    const qsizetype step = wide ? 2 : 1;
    for (qsizetype i = 0; i + step <= data.size(); i += step) {
        if (data.at(i) == 0 && (!wide || data.at(i + 1) == 0))
            return {i, i + step};
    }
    // Without a terminator the first string takes all the data and nothing is left for a second
    // one.
    return {data.size(), data.size()};
}

// Reads up to the first zero byte. If asked, it reports where the data after that byte begins, or
// the data's size when there is no zero, so callers must compare next with the size before reading
// there.
QString latin1Until0(const QByteArray& data, qsizetype* next = nullptr)
{
    const qsizetype zero = data.indexOf('\0');
    const qsizetype end = zero < 0 ? data.size() : zero;
    if (next)
        *next = zero < 0 ? data.size() : zero + 1;
    return QString::fromLatin1(data.left(end));
}

bool sameYear(const QByteArray& a, const QByteArray& b)
{
    // The year has one id in ID3v2.3 and another in ID3v2.4.
    const auto year = [](const QByteArray& id) { return id == "TYER" || id == "TDRC"; };
    return a == b || (year(a) && year(b));
}

} // namespace

bool isKnownFrameId(const QByteArray& id) { return knownIds().contains(id); }

// The order of the tests matters: TXXX and WXXX must be caught before the tests on the first
// letter, which would make them a plain text or a plain link. Known ids that fit no test, such as
// APIC, end up as Binary.
FrameKind frameKindOf(const QByteArray& id)
{
    if (id == "TXXX")
        return FrameKind::UserText;
    if (id == "COMM")
        return FrameKind::Comment;
    if (id == "USLT")
        return FrameKind::Lyrics;
    if (id == "WXXX")
        return FrameKind::UserUrl;
    if (id == "POPM")
        return FrameKind::Rating;
    // Lists of pairs (a role and a name) are no single text.
    if (id == "TIPL" || id == "TMCL" || !isKnownFrameId(id))
        return FrameKind::Binary;
    if (id.startsWith('T') || id == "GRP1" || id == "MVNM" || id == "MVIN")
        return FrameKind::Text;
    if (id.startsWith('W'))
        return FrameKind::Url;
    return FrameKind::Binary;
}

int ratingByteOfStars(int stars)
{
    // Each entry is the lowest byte of its band in starsOfRatingByte, so a star count survives
    // being written and read back. Input outside 0 to 5 is clamped: 9 stars give 255.
    static constexpr int bytes[] = {0, 1, 64, 128, 196, 255};
    return bytes[std::clamp(stars, 0, 5)];
}

// Other programs may store bytes between the ones written here, so whole bands are mapped: 186
// lies from 128 to 195 and gives 3 stars.
int starsOfRatingByte(int byte)
{
    if (byte <= 0)
        return 0;
    if (byte < 64)
        return 1;
    if (byte < 128)
        return 2;
    if (byte < 196)
        return 3;
    if (byte < 255)
        return 4;
    return 5;
}

// Gives the id and stored size for every frame, and the kind, too, only when the content could be
// read. The kind is set at the very end, so each early return leaves it at its default, which is
// how a caller tells an unread frame from one with an empty value.
ListedTagFrame listedFrameOf(const Id3v2RawFrame& frame, int major)
{
    ListedTagFrame listed;
    listed.key.id = frame.id23.isEmpty() ? frame.id : frame.id23;
    listed.size = frame.data.size();
    const FrameKind kind = frameKindOf(listed.key.id);
    if (kind == FrameKind::Binary || frame.compressed(major) || frame.encrypted(major) || frame.cutOff)
        return listed;
    const QByteArray content = frame.content(major);
    // An empty frame gets -1 and so fails the range check below, which keeps the string cases from
    // working without an encoding byte. Links and ratings have no such check: a plain link and a
    // rating carry no encoding byte at all.
    const int encoding = content.isEmpty() ? -1 : uchar(content.at(0));
    const bool encoded = kind != FrameKind::Url && kind != FrameKind::Rating;
    if (encoded && (encoding < 0 || encoding > 3))
        return listed;
    switch (kind) {
    case FrameKind::Text:
        listed.value = id3text::textFrameValues(content).join(u'/');
        break;
    case FrameKind::UserText: {
        // A missing second string reads as empty, because value() tolerates an index past the end
        // of the list.
        const QStringList parts = id3text::splitStrings(content.mid(1), encoding, 2);
        listed.key.description = parts.value(0);
        listed.value = parts.value(1);
        break;
    }
    case FrameKind::Comment:
    case FrameKind::Lyrics: {
        id3text::Comment c;
        if (!id3text::parseComment(content, c))
            return listed;
        listed.key.language = c.language;
        listed.key.description = c.description;
        listed.value = c.text;
        break;
    }
    case FrameKind::Url:
        listed.value = latin1Until0(content);
        break;
    case FrameKind::UserUrl: {
        const QByteArray rest = content.mid(1);
        // The encoding byte covers the description only, and the link after it is Latin-1.
        // Splitting both with one encoding would garble the link behind a UTF-16 description.
        const auto [end, next] = firstStringEnd(rest, encoding);
        listed.key.description = id3text::decode(rest.constData(), end, encoding);
        listed.value = latin1Until0(rest.mid(next));
        break;
    }
    case FrameKind::Rating: {
        qsizetype next = 0;
        listed.key.description = latin1Until0(content, &next);
        // The owner text serves as the description, and the byte after its zero is the rating. A
        // frame that ends before that byte counts as 0 stars. The value is the star count, not the
        // byte: 196 becomes "4".
        listed.value = QString::number(next < content.size() ? starsOfRatingByte(uchar(content.at(next))) : 0);
        break;
    }
    case FrameKind::Binary:
        return listed;
    }
    listed.kind = kind;
    return listed;
}

// Covers the first tag alone, and a tag of an unsupported version gives an empty list.
QList<ListedTagFrame> listedFramesOf(const FileTags& tags)
{
    QList<ListedTagFrame> frames;
    if (!tags.tag.present || !tags.tag.supported())
        return frames;
    for (const Id3v2RawFrame& f : tags.tag.frames)
        frames.append(listedFrameOf(f, tags.tag.major));
    return frames;
}

// An empty optional means that the file could not be read, while a file without ID3v2 frames gives
// an empty list. Neither the length nor TagLib's frame descriptions are asked for, since the list
// is made from the raw frames.
std::optional<QList<ListedTagFrame>> readListedFrames(const QString& path, QString* error)
{
    FileTags tags;
    if (!readFileTags(path, FileReadScope{false, false}, tags, error))
        return std::nullopt;
    return listedFramesOf(tags);
}

std::optional<FrameKey> parseFrameKey(const QString& keyText, bool forRemoval, QString* problem)
{
    const auto fail = [problem](const QString& reason) -> std::optional<FrameKey> {
        if (problem)
            *problem = reason;
        return std::nullopt;
    };
    const qsizetype colon = keyText.indexOf(u':');
    const QString id = colon < 0 ? keyText : keyText.left(colon);
    static const QRegularExpression idPattern(QStringLiteral("^[A-Z][A-Z0-9]{3}$"));
    if (!idPattern.match(id).hasMatch())
        return fail(QStringLiteral("not a frame id: four capital letters or digits"));
    FrameKey key;
    key.id = id.toLatin1();
    if (!isKnownFrameId(key.id))
        return fail(QStringLiteral("unknown frame id"));
    const FrameKind kind = frameKindOf(key.id);
    // Removal needs no value, so a key such as APIC is accepted for it and refused for setting.
    if (!forRemoval && kind == FrameKind::Binary)
        return fail(QStringLiteral("this frame cannot be set as text"));
    if (colon < 0)
        return key;
    QString rest = keyText.mid(colon + 1);
    if (hasLanguage(kind)) {
        // The language follows the last colon, so a description may hold colons itself:
        // "COMM:a:b:eng" gives the description "a:b" and the language "eng". "COMM:note" has no
        // second colon and leaves the language open. For TXXX the whole rest is the description.
        const qsizetype last = rest.lastIndexOf(u':');
        if (last >= 0) {
            const QString language = rest.mid(last + 1);
            static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{3}$"));
            if (!letters.match(language).hasMatch())
                return fail(QStringLiteral("a language is three letters"));
            key.language = language.toLatin1();
            rest = rest.left(last);
        }
    }
    if (!hasDescription(kind))
        return fail(QStringLiteral("this frame has no description"));
    key.description = rest;
    return key;
}

QString frameKeyText(const FrameKey& key)
{
    QString text = QString::fromLatin1(key.id);
    // The description's colon is written even when the description is empty and there is a
    // language. That gives "COMM::eng", where "COMM:eng" would be parsed as a description.
    if (!key.description.isEmpty() || !key.language.isEmpty())
        text += u':' + key.description;
    if (!key.language.isEmpty())
        text += u':' + QString::fromLatin1(key.language);
    return text;
}

bool frameMatches(const ListedTagFrame& frame, const FrameKey& key)
{
    // The two year ids count as one, so an edit of TDRC also finds a TYER frame.
    if (!sameYear(frame.key.id, key.id))
        return false;
    const FrameKind kind = frameKindOf(key.id);
    // A rating key without an owner matches a rating of any owner.
    if (kind == FrameKind::Rating)
        return key.description.isEmpty() || frame.key.description == key.description;
    // For the remaining kinds without a description the id decides alone, so such a key also
    // matches frames whose content could not be read, and one APIC key matches every picture.
    if (!hasDescription(kind))
        return true;
    if (frame.kind == FrameKind::Binary)
        return false;  // unreadable: its description is unknown
    // An empty description is compared like any other: the key "COMM" matches comments without a
    // description, not all comments.
    if (frame.key.description != key.description)
        return false;
    return key.language.isEmpty() || qstricmp(frame.key.language.constData(), key.language.constData()) == 0;
}

bool frameValueFits(FrameKind kind, const QString& value, QString* problem)
{
    const auto fail = [problem](const QString& reason) {
        if (problem)
            *problem = reason;
        return false;
    };
    switch (kind) {
    case FrameKind::Binary:
        return fail(QStringLiteral("this frame cannot be set as text"));
    case FrameKind::Rating: {
        bool ok = false;
        const int stars = value.toInt(&ok);
        if (!ok || stars < 0 || stars > 5)
            return fail(QStringLiteral("a rating is 0 to 5 stars"));
        return true;
    }
    case FrameKind::Url:
    case FrameKind::UserUrl:
        // A character outside Latin-1 does not survive the trip there and back, so the comparison
        // finds it before frameDataFor would lose it.
        if (QString::fromLatin1(value.toLatin1()) != value || value.contains(QChar(0)))
            return fail(QStringLiteral("a link holds Latin-1 characters only"));
        return true;
    default:
        if (value.contains(QChar(0)))
            return fail(QStringLiteral("a text cannot hold a zero character"));
        return true;
    }
}

// Builds a frame's content without its header. The old content matters for ratings alone, and a
// binary kind gives empty data. Check the value with frameValueFits first: a rating that is no
// number would be stored as 0 stars here.
QByteArray frameDataFor(int major, const FrameKey& key, const QString& value, const QByteArray& old)
{
    switch (frameKindOf(key.id)) {
    case FrameKind::Text:
        return textFrameData(major, {value});
    case FrameKind::UserText: {
        // One encoding byte serves both strings, so it is chosen from the two joined. Choosing by
        // the description alone could lose characters of the value.
        const int encoding = newTextEncoding(major, key.description + value);
        return QByteArray(1, char(encoding)) + id3text::encode(key.description, encoding)
            + id3text::terminator(encoding) + id3text::encode(value, encoding);
    }
    case FrameKind::Comment:
    case FrameKind::Lyrics:
        return commentFrameData(major, key.language.isEmpty() ? QByteArray("eng") : key.language, key.description, value);
    case FrameKind::Url:
        return value.toLatin1();
    case FrameKind::UserUrl: {
        // Only the description is looked at, since the link is stored as Latin-1 whatever this
        // encoding is.
        const int encoding = newTextEncoding(major, key.description);
        return QByteArray(1, char(encoding)) + id3text::encode(key.description, encoding)
            + id3text::terminator(encoding) + value.toLatin1();
    }
    case FrameKind::Rating: {
        qsizetype next = 0;
        const QString oldOwner = latin1Until0(old, &next);
        // The play count after the rating stays.
        const QByteArray counter = next + 1 <= old.size() ? old.mid(next + 1) : QByteArray();
        // A key without an owner keeps the stored one. With old content "me", 0, 196 and a
        // four-byte counter, 5 stars give "me", 0, 255 and the same four bytes.
        const QString owner = key.description.isEmpty() ? oldOwner : key.description;
        return owner.toLatin1() + '\0' + char(ratingByteOfStars(value.toInt())) + counter;
    }
    case FrameKind::Binary:
        break;
    }
    return {};
}

QList<FrameChange> frameChangesOf(const QList<ListedTagFrame>& frames, const QList<FrameEdit>& edits)
{
    QList<FrameChange> changes;
    for (const FrameEdit& e : edits) {
        // The last edit of a key counts. The earlier change goes before the comparison below, so
        // setting a title to something new and then back to the stored text reports no change.
        changes.removeIf([&e](const FrameChange& c) { return c.edit.key == e.key; });
        FrameChange change{e, false, {}};
        for (const ListedTagFrame& f : frames) {
            if (frameMatches(f, e.key)) {
                change.existed = true;
                change.before = f.value;
                break;
            }
        }
        // Skips edits without effect: setting the value that is already there, or removing a frame
        // that does not exist.
        if (e.value ? (change.existed && change.before == *e.value) : !change.existed)
            continue;
        changes.append(change);
    }
    return changes;
}

// Keeps one edit for each key, the last one given. placed_ runs parallel to edits_ and records
// which edits have met a frame, so both lists must keep the same order and length.
FrameEditMatch::FrameEditMatch(const QList<FrameEdit>& edits)
{
    for (const FrameEdit& e : edits) {
        edits_.removeIf([&e](const FrameEdit& earlier) { return earlier.key == e.key; });
        edits_.append(e);
    }
    placed_ = QList<bool>(edits_.size(), false);
}

// Returns null when no edit concerns the frame, which then stays; replaces and key are left unset.
// Otherwise the frame is to be replaced if replaces is true and dropped if not. The pointer leads
// into edits_, so it must not outlive this object.
const FrameEdit* FrameEditMatch::take(const ListedTagFrame& frame, bool* replaces, FrameKey* key)
{
    for (qsizetype i = 0; i < edits_.size(); ++i) {
        const FrameEdit& e = edits_[i];
        if (!frameMatches(frame, e.key))
            continue;
        *replaces = e.value && !placed_[i];
        // Marked after replaces is worked out. Of two TIT2 frames matched by one edit, the first
        // is replaced and the second dropped, so the new value appears once.
        placed_[i] = true;
        *key = e.key;
        // An edit that names no language keeps that of the frame it replaces.
        if (key->language.isEmpty())
            key->language = frame.key.language;
        return &e;
    }
    return nullptr;
}

// Call it after take has seen every frame. Earlier, it would also return edits whose frame is
// still to come, and their values would be added twice.
QList<FrameEdit> FrameEditMatch::unplaced() const
{
    QList<FrameEdit> added;
    for (qsizetype i = 0; i < edits_.size(); ++i) {
        if (edits_[i].value && !placed_[i])
            added.append(edits_[i]);
    }
    return added;
}

// Replaced frames keep their place in the list, and edits that met no frame are appended at the
// end.
QList<ListedTagFrame> framesAfter(const QList<ListedTagFrame>& frames, const QList<FrameEdit>& edits)
{
    FrameEditMatch match(edits);
    QList<ListedTagFrame> after;
    const auto edited = [](const FrameKey& key, const QString& value, const ListedTagFrame* old) {
        ListedTagFrame f;
        f.key = key;
        // The owner and the "eng" below follow the same defaults as frameDataFor and have to
        // change together with it, or this list would differ from the bytes built there.
        if (frameKindOf(key.id) == FrameKind::Rating && key.description.isEmpty() && old)
            f.key.description = old->key.description;
        if (hasLanguage(frameKindOf(key.id)) && f.key.language.isEmpty())
            f.key.language = "eng";
        f.kind = frameKindOf(key.id);
        f.value = value;
        return f;
    };
    for (const ListedTagFrame& f : frames) {
        bool replaces = false;
        FrameKey key;
        const FrameEdit* e = match.take(f, &replaces, &key);
        if (!e)
            after.append(f);
        else if (replaces)
            after.append(edited(key, *e->value, &f));
    }
    for (const FrameEdit& e : match.unplaced())
        after.append(edited(e.key, *e.value, nullptr));
    return after;
}
