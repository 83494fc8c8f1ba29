#include "tags/tag_rewrite_plan.h"

#include "tags/frame_conversion.h"
#include "tags/frame_edits.h"
#include "tags/genre_table.h"
#include "tags/id3_text.h"
#include "tags/id3v1_block.h"
#include "tags/id3v2_frame_bytes.h"
#include "tags/tag_component.h"
#include "tags/tag_values.h"

#include <QMap>
#include <QRegularExpression>

namespace {

// What a put value means: nothing (remove the field) or a text to store.
std::optional<QString> storedText(const QString& value)
{
    if (value.isEmpty() || value == QString(EmptyFieldMarker))
        return std::nullopt;
    return value;
}

std::optional<QString> storedGenre(const QString& value)
{
    if (value == QLatin1String(NoGenreEntry))
        return std::nullopt;
    return storedText(value);
}

// A genre name as TCON text; text that would read as a numeric reference is escaped.
QString tconText(const QString& genre)
{
    static const QRegularExpression reference(QStringLiteral("^\\((\\d+|RX|CR)\\)"));
    return reference.match(genre).hasMatch() ? QStringLiteral("(") + genre : genre;
}

// The version the new tag has under `policy` for a file whose tag has `major` (0 when
// it has none).
int targetVersion(const WritePolicy& policy, int major)
{
    switch (policy.id3v2) {
    case WritePolicy::Id3v2::Always23: return 3;
    case WritePolicy::Id3v2::Always24: return 4;
    case WritePolicy::Id3v2::AsFile: break;
    }
    return major >= 2 && major <= 4 ? major : 3;
}

bool wantsId3v1(const WritePolicy& policy, bool present)
{
    switch (policy.id3v1) {
    case WritePolicy::Id3v1::Always: return true;
    case WritePolicy::Id3v1::Never: return false;
    case WritePolicy::Id3v1::AsFile: break;
    }
    return present;
}

class Planner {
public:
    Planner(const FileTags& tags, const TagChanges& changes)
        : tags_(tags), changes_(changes), source_(tags.tag.present ? tags.tag.major : 0),
          target_(targetVersion(changes.policy, source_)), converter_(source_, target_)
    {
    }

    TagRewrite run();

private:
    // A field of the tag and what the changes make of it.
    struct Field {
        Field(const char* id, unsigned id3v1Part = 0) : id23(id), v1(id3v1Part) {}
        QByteArray id23;          // its frame's ID3v2.3 id
        unsigned v1 = 0;          // its part of an ID3v1 block
        bool changes = false;
        std::optional<TagFrame> frame;  // the new frame; none removes the field
        bool placed = false;
    };

    bool refuse(const QString& reason)
    {
        if (refusal_.isEmpty())
            refusal_ = reason;
        return false;
    }
    QByteArray idFor(const QByteArray& id23) const
    {
        if (target_ == 2)
            return id3v22IdFor(id23);
        return target_ == 4 && id23 == "TYER" ? QByteArray("TDRC") : id23;
    }
    void setText(Field& f, const QString& text) { f.frame = TagFrame{idFor(f.id23), 0, textFrameData(target_, {text})}; }
    void putText(Field& f, const std::optional<QString>& put, QString& updatedValue);
    void planTrack();
    void planComment();
    bool planPictures();
    void takeOverId3v1Values();
    Field* fieldFor(const Id3v2RawFrame& f);
    bool convertYear(const Id3v2RawFrame& f, QList<TagFrame>& out);
    void keepDateBesideNewYear();
    QByteArray assembled(const QList<TagFrame>& frames, TagRewrite& plan);

    const FileTags& tags_;
    const TagChanges& changes_;
    const int source_;
    const int target_;
    FrameConverter converter_;
    QString refusal_;
    TagValues current_;
    TagValues updated_;
    Field title_{"TIT2", Id3v1Title}, artist_{"TPE1", Id3v1Artist}, albumArtist_{"TPE2"}, album_{"TALB", Id3v1Album},
        year_{"TYER", Id3v1Year}, genre_{"TCON", Id3v1Genre}, track_{"TRCK", Id3v1Track}, disc_{"TPOS"},
        composer_{"TCOM"}, comment_{"COMM", Id3v1Comment};
    QByteArray commentLanguage_ = "eng";
    const Id3v2RawFrame* firstComment_ = nullptr;
    // The pictures after the edits, by type: a picture to put, or none.
    QMap<int, std::optional<Picture>> pictures_;
    QList<int> pictureOrder_;   // the types in the order of their last edit
    QList<int> picturesPlaced_;
    QList<Picture> removedOnes_;  // single pictures that go, each matched once
    // ID3v2.3 dates going into ID3v2.4: the day and time that join the year.
    QString tdat_, time_;
    FrameEditor frameEdits_{changes_.frames, source_, target_};
};

void Planner::putText(Field& f, const std::optional<QString>& put, QString& updatedValue)
{
    if (!put)
        return;
    f.changes = true;
    const bool genre = &f == &genre_;
    const std::optional<QString> stored = genre ? storedGenre(*put) : storedText(*put);
    updatedValue = stored.value_or(QString());
    if (stored)
        setText(f, genre ? tconText(*stored) : *stored);
}

void Planner::planTrack()
{
    if (changes_.trackText) {
        track_.changes = true;
        const std::optional<QString> stored = storedText(changes_.trackText->trimmed());
        updated_.trackText = stored.value_or(QString());
        updated_.track = leadingTrackNumber(updated_.trackText);
        if (stored)
            setText(track_, *stored);
        return;
    }
    if (!changes_.track)
        return;
    track_.changes = true;
    updated_.track = std::max(0, *changes_.track);
    if (updated_.track == 0) {
        updated_.trackText.clear();
        return;
    }
    // A total ("3/12") stays with the new number.
    QString text = QString::number(updated_.track);
    for (const Id3v2RawFrame& f : tags_.tag.frames) {
        if (f.id23 == "TRCK") {
            const QString old = id3text::textFrameValues(f.content(tags_.tag.major)).join(u'/');
            const qsizetype slash = old.indexOf(u'/');
            if (slash >= 0)
                text += old.mid(slash);
            break;
        }
    }
    updated_.trackText = text;
    setText(track_, text);
}

void Planner::planComment()
{
    // The comment keeps the language of the frame it replaces.
    for (const Id3v2RawFrame& f : tags_.tag.frames) {
        id3text::Comment c;
        if (f.id23 == "COMM" && id3text::parseComment(f.content(tags_.tag.major), c) && c.description.isEmpty()) {
            firstComment_ = &f;
            if (c.language.size() == 3)
                commentLanguage_ = c.language;
            break;
        }
    }
    if (!changes_.comment)
        return;
    comment_.changes = true;
    const std::optional<QString> stored = storedText(*changes_.comment);
    updated_.comment = stored.value_or(QString());
    if (stored)
        comment_.frame = TagFrame{idFor("COMM"), 0, commentFrameData(target_, commentLanguage_, QString(), *stored)};
}

bool Planner::planPictures()
{
    for (const PictureEdit& e : changes_.pictures) {
        const int type = e.picture.type;
        if (type < 0 || type > kLastPictureType)
            return refuse(QStringLiteral("%1 is not a picture type.").arg(type));
        if (e.kind == PictureEdit::Kind::Put) {
            if (pictureMimeOf(e.picture.data).isEmpty())
                return refuse(QStringLiteral("The picture is neither a JPEG nor a PNG image."));
            pictures_.insert(type, e.picture);
        } else if (!e.picture.data.isEmpty()) {
            // One picture of several of its type goes; the others stay.
            removedOnes_.append(e.picture);
            continue;
        } else {
            pictures_.insert(type, std::nullopt);
        }
        pictureOrder_.removeOne(type);
        pictureOrder_.append(type);
    }
    return true;
}

// A file whose ID3v1 block goes keeps the values only that block held, in the new tag.
void Planner::takeOverId3v1Values()
{
    const Id3v1Values& v1 = tags_.v1;
    auto inTag = [this](const QByteArray& id23) {
        for (const Id3v2RawFrame& f : tags_.tag.frames) {
            if (f.id23 == id23 || (id23 == "TYER" && f.id23 == "TDRC"))
                return true;
        }
        return false;
    };
    auto takeOver = [&](Field& f, const QString& value) {
        if (!f.changes && !value.isEmpty() && !inTag(f.id23)) {
            f.changes = true;
            setText(f, value);
        }
    };
    takeOver(title_, v1.title);
    takeOver(artist_, v1.artist);
    takeOver(album_, v1.album);
    takeOver(year_, v1.year);
    const QString genre = genreNameForNumber(v1.genreNumber);
    if (!genre_.changes && !genre.isEmpty() && !inTag("TCON")) {
        genre_.changes = true;
        setText(genre_, tconText(genre));
    }
    if (!track_.changes && v1.track > 0 && !inTag("TRCK")) {
        track_.changes = true;
        setText(track_, QString::number(v1.track));
    }
    if (!comment_.changes && !v1.comment.isEmpty() && !firstComment_) {
        comment_.changes = true;
        comment_.frame = TagFrame{idFor("COMM"), 0, commentFrameData(target_, commentLanguage_, QString(), v1.comment)};
    }
}

Planner::Field* Planner::fieldFor(const Id3v2RawFrame& f)
{
    const QByteArray& id = f.id23;
    for (Field* field : {&title_, &artist_, &albumArtist_, &album_, &genre_, &track_, &disc_, &composer_}) {
        if (id == field->id23)
            return field;
    }
    if (id == "TYER" || id == "TDRC")
        return &year_;
    if (id == "COMM" && firstComment_) {
        id3text::Comment c;
        if (id3text::parseComment(f.content(tags_.tag.major), c) && c.description.isEmpty()
            && c.language == commentLanguage_)
            return &comment_;
    }
    return nullptr;
}

// The year frames of a tag that changes version: an ID3v2.4 date becomes the ID3v2.3
// year, day and time; an ID3v2.3 year with its day and time becomes one date. False
// when the frame is left to the plain conversion.
bool Planner::convertYear(const Id3v2RawFrame& f, QList<TagFrame>& out)
{
    const int major = tags_.tag.major;
    const bool readable = !f.compressed(major) && !f.encrypted(major) && convertsWithoutLoss(f.content(major));
    if (!readable)
        return false;
    if (target_ == 3 && source_ == 4 && f.id == "TDRC") {
        id3v23DateFrames(id3text::textFrameValues(f.content(4)).value(0), true, out);
        return true;
    }
    if (target_ == 4 && source_ < 4) {
        if (f.id23 == "TYER") {
            const QString year = id3text::textFrameValues(f.content(major)).value(0);
            out.append({"TDRC", 0, textFrameData(4, {id3v24Date(year, tdat_, time_)})});
            return true;
        }
        // Merged into the date above.
        return (f.id23 == "TDAT" && !tdat_.isEmpty()) || (f.id23 == "TIME" && !time_.isEmpty());
    }
    return false;
}

// A new year of an ID3v2.4 date ("2001-05-03") keeps the month, day and time beside
// it, as an ID3v2.3 tag keeps its TDAT and TIME frames.
void Planner::keepDateBesideNewYear()
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    static const QRegularExpression dated(QStringLiteral("^\\d{4}(-\\d{2}.*)$"));
    if (!year_.changes || !year_.frame || !fourDigits.match(updated_.year).hasMatch())
        return;
    for (const Id3v2RawFrame& f : tags_.tag.frames) {
        if (f.id != "TDRC" || f.compressed(4) || f.encrypted(4) || !convertsWithoutLoss(f.content(4)))
            continue;
        const QRegularExpressionMatch m = dated.match(id3text::textFrameValues(f.content(4)).value(0).trimmed());
        if (m.hasMatch())
            year_.frame->data = textFrameData(4, {updated_.year + m.captured(1)});
        return;
    }
}

QByteArray Planner::assembled(const QList<TagFrame>& frames, TagRewrite& plan)
{
    // Each frame's data (a picture's hundreds of KB among them) is copied once, straight
    // into the tag.
    QList<QByteArray> headers;
    headers.reserve(frames.size());
    qint64 bodySize = 0;
    for (const TagFrame& f : frames) {
        headers.append(renderedFrameHeader(target_, f));
        if (headers.last().isEmpty()) {
            refuse(QStringLiteral("Frame %1 is too large for an ID3v2.%2 tag.").arg(QString::fromLatin1(f.id)).arg(target_));
            return {};
        }
        bodySize += headers.last().size() + f.data.size();
    }
    // A tag that fits the old one's space takes exactly that space, so it can be written
    // in place. Otherwise the new tag gets at least 2 KiB of padding, rounded up to a
    // whole 4 KiB, so that the next edits of a title or a track fit in place.
    const Id3v2Scan& tag = tags_.tag;
    const qint64 oldBody = tag.present ? tags_.tagsEnd - 10 : 0;
    const qint64 padding = bodySize <= oldBody
        ? oldBody - bodySize
        : (10 + bodySize + 2048 + 4095) / 4096 * 4096 - 10 - bodySize;
    if (bodySize + padding >= (qint64(1) << 28)) {
        refuse(QStringLiteral("The new ID3v2 tag would be too large."));
        return {};
    }
    // The header keeps the revision and the experimental mark of a tag that keeps its
    // version; what the tag is written without (unsynchronisation, an extended header,
    // a footer) is not announced.
    const bool sameVersion = target_ == source_;
    const char revision = sameVersion ? char(tag.revision) : char(0);
    const char flags = sameVersion && target_ >= 3 ? char(tag.flags & 0x20) : char(0);
    plan.frameCount = int(frames.size());
    QByteArray out;
    out.reserve(10 + bodySize + padding);
    out.append("ID3").append(char(target_)).append(revision).append(flags).append(syncSafe32(quint32(bodySize + padding)));
    for (qsizetype i = 0; i < frames.size(); ++i)
        out.append(headers.at(i)).append(frames.at(i).data);
    out.append(qsizetype(padding), '\0');
    return out;
}

TagRewrite Planner::run()
{
    TagRewrite plan;
    plan.major = target_;
    const Id3v2Scan& tag = tags_.tag;
    if (tag.present && tag.offset != 0)
        refuse(QStringLiteral("The ID3v2 tag does not begin the file."));
    if (tag.present && !tag.damage.isEmpty())
        refuse(tag.damage.first());
    for (const Id3v2Scan& next : tags_.followingTags) {
        if (!next.frames.isEmpty() || !next.damage.isEmpty())
            refuse(QStringLiteral("The file holds a second ID3v2 tag right after the first."));
    }
    // A tag written into a file without audio would make it look like an MP3.
    if (!tags_.audio.found)
        refuse(QStringLiteral("The file holds no MPEG audio."));
    planPictures();
    if (!refusal_.isEmpty()) {
        plan.refusal = refusal_;
        return plan;
    }
    if (changes_.removeTags) {
        // Only the audio between the tags stays.
        plan.keepFrom = tag.present ? tags_.tagsEnd : 0;
        plan.keepTo = tags_.v1.present ? tags_.fileSize - 128 : tags_.fileSize;
        return plan;
    }
    if (tag.emptyFrames > 0) {
        QStringList ids;
        for (const QByteArray& id : tag.emptyFrameIds)
            ids << QString::fromLatin1(id);
        plan.notes << QStringLiteral("%1 empty frame(s) (%2) carried no data and were left out.")
                          .arg(tag.emptyFrames)
                          .arg(ids.join(QStringLiteral(", ")) + (tag.emptyFrames > ids.size() ? QStringLiteral(", …") : QString()));
    }

    current_ = tagValuesOf(tags_);
    updated_ = current_;
    putText(title_, changes_.title, updated_.title);
    putText(artist_, changes_.artist, updated_.artist);
    putText(albumArtist_, changes_.albumArtist, updated_.albumArtist);
    putText(album_, changes_.album, updated_.album);
    putText(year_, changes_.year, updated_.year);
    putText(genre_, changes_.genre, updated_.genre);
    putText(disc_, changes_.disc, updated_.disc);
    putText(composer_, changes_.composer, updated_.composer);
    planTrack();
    planComment();
    const bool keepsId3v1 = wantsId3v1(changes_.policy, tags_.v1.present);
    if (tags_.v1.present && !keepsId3v1)
        takeOverId3v1Values();

    if (target_ == 4 && source_ == 4)
        keepDateBesideNewYear();
    if (target_ == 4 && source_ < 4) {
        for (const Id3v2RawFrame& f : tag.frames) {
            if (f.compressed(tag.major) || f.encrypted(tag.major))
                continue;
            QString* part = f.id23 == "TDAT" ? &tdat_ : f.id23 == "TIME" ? &time_ : nullptr;
            const QString text = id3text::textFrameValues(f.content(tag.major)).value(0).trimmed();
            static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
            if (part && part->isEmpty() && fourDigits.match(text).hasMatch())
                *part = text;
        }
        // They join the year's date, where there is one.
        const bool yearWritten = year_.changes
            ? year_.frame.has_value()
            : std::any_of(tag.frames.cbegin(), tag.frames.cend(), [&tag](const Id3v2RawFrame& f) {
                  return f.id23 == "TYER" && !f.compressed(tag.major) && !f.encrypted(tag.major);
              });
        if (!yearWritten || tdat_.isEmpty()) {
            tdat_.clear();
            time_.clear();
        }
        if (year_.changes && year_.frame)
            year_.frame->data = textFrameData(4, {id3v24Date(updated_.year, tdat_, time_)});
    }

    QList<TagFrame> frames;
    bool hasTdat = false;
    for (const Id3v2RawFrame& f : tag.frames)
        hasTdat = hasTdat || f.id23 == "TDAT";
    for (const Id3v2RawFrame& f : tag.frames) {
        Field* field = fieldFor(f);
        if (field && field->changes) {
            if (field == &year_ && f.id23 == "TDRC" && target_ == 3 && !hasTdat) {
                // The day and time of a replaced recording date stay beside the year,
                // also a new one.
                static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
                const QString tdrc = id3text::textFrameValues(f.content(tag.major)).value(0);
                if (year_.frame && fourDigits.match(updated_.year).hasMatch()) {
                    id3v23DateFrames(tdrc, false, frames);
                    hasTdat = true;
                }
            }
            if (!field->placed && field->frame)
                frames.append(*field->frame);
            field->placed = true;
            continue;
        }
        if (f.id23 == "APIC" && !removedOnes_.isEmpty()) {
            const std::optional<Picture> old = pictureOfFrame(f, tag.major);
            if (old && removedOnes_.removeOne(*old))
                continue;
        }
        if (frameEdits_.takes(f, frames))
            continue;
        if (f.id23 == "APIC" && !pictures_.isEmpty()) {
            const std::optional<Picture> old = pictureOfFrame(f, tag.major);
            if (old && pictures_.contains(old->type)) {
                // A put picture takes the place of the first one of its type.
                const std::optional<Picture>& put = pictures_.value(old->type);
                if (put && !picturesPlaced_.contains(old->type))
                    frames.append({idFor("APIC"), 0, pictureFrameData(target_, *put)});
                picturesPlaced_.append(old->type);
                continue;
            }
        }
        if (convertYear(f, frames))
            continue;
        if (!converter_.convert(f, frames))
            break;
    }
    refuse(converter_.refusal());
    if (!refusal_.isEmpty()) {
        plan.refusal = refusal_;
        return plan;
    }
    // ID3v1.1 gives the last two of an ID3v1.0 comment's 30 characters to the track: a
    // comment that only the ID3v1 block held goes into the new tag whole then.
    const bool v11 = updated_.track >= 1 && updated_.track <= 255;
    if (keepsId3v1 && track_.changes && !comment_.changes && !firstComment_ && v11 && updated_.comment.size() > 28) {
        comment_.changes = true;
        comment_.frame = TagFrame{idFor("COMM"), 0, commentFrameData(target_, commentLanguage_, QString(), updated_.comment)};
    }
    // Fields the tag did not have yet go in front, in the usual order; pictures it did
    // not have go last.
    QList<TagFrame> added;
    for (Field* f : {&title_, &artist_, &albumArtist_, &album_, &year_, &genre_, &track_, &disc_, &composer_, &comment_}) {
        if (f->changes && !f->placed && f->frame)
            added.append(*f->frame);
    }
    frames = added + frames;
    frameEdits_.appendAdded(frames);
    refuse(frameEdits_.refusal());
    for (int type : std::as_const(pictureOrder_)) {
        const std::optional<Picture>& put = pictures_.value(type);
        if (put && !picturesPlaced_.contains(type))
            frames.append({idFor("APIC"), 0, pictureFrameData(target_, *put)});
    }

    plan.id3v2 = assembled(frames, plan);
    if (!refusal_.isEmpty()) {
        plan.refusal = refusal_;
        plan.id3v2.clear();
        return plan;
    }
    if (keepsId3v1) {
        unsigned fields = 0;
        for (const Field* f : {&title_, &artist_, &album_, &year_, &genre_, &track_, &comment_}) {
            if (f->changes)
                fields |= f->v1;
        }
        plan.id3v1 = id3v1BlockWith(tags_.v1.present ? tags_.v1.block : QByteArray(), fields, updated_);
    }
    plan.keepFrom = tag.present ? tags_.tagsEnd : 0;
    plan.keepTo = tags_.v1.present ? tags_.fileSize - 128 : tags_.fileSize;
    return plan;
}

} // namespace

TagRewrite planTagRewrite(const FileTags& tags, const TagChanges& changes)
{
    if (!changes.frames.isEmpty())
        return Planner(tags, withFieldFrameEdits(tags, changes)).run();
    return Planner(tags, changes).run();
}
