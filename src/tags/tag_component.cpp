/*
 * Holds one file's tag values in memory and stands between the caller and the tag reader and
 * writer. A read fills the private state in one go, the setters record pending changes beside it,
 * and a write hands those changes to the writer together with the policy. The getters of the
 * editable fields prefer a pending change to the value read. Set the path first, then read, then
 * put changes: a read discards whatever was put before it. The error and the notes describe the
 * last read or write.
 */
#include "tags/tag_component.h"

#include "tags/genre_table.h"
#include "tags/tag_file_reader.h"
#include "tags/tag_values.h"
#include "tags/tag_writer.h"


struct TagComponent::Impl {
    QString path;
    QString error;
    QStringList notes;
    std::function<void()> letEventsRun;

    QString title, artist, album, year, comment, genre;
    int track = 0;
    QString trackText;
    QString albumArtist, composer, disc;
    // Each setter fills one optional here and leaves the value read untouched, so a field put as
    // empty differs from a field never put.
    TagChanges changes;
    WritePolicy policy;

    int tagVersion = 0;
    bool copyright = false;
    int bitrate = 0;
    int frequency = 0;
    double durationMs = 0;
    bool measureDuration = false;
    bool describeFrames = true;
    QList<ListedFrame> frames;

    // Drops what belongs to one file, pending changes included. The path, error, notes, callback,
    // policy and the two read options stay, so settings made once also serve the next file. A new
    // value field must be cleared here too, or a failed read would go on showing the former file's
    // value.
    void forgetValues()
    {
        title.clear();
        artist.clear();
        album.clear();
        year.clear();
        comment.clear();
        genre.clear();
        track = 0;
        trackText.clear();
        albumArtist.clear();
        composer.clear();
        disc.clear();
        changes = TagChanges{};
        tagVersion = 0;
        copyright = false;
        bitrate = 0;
        frequency = 0;
        durationMs = 0;
        frames.clear();
    }
};

TagComponent::TagComponent() : d(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
TagComponent::~TagComponent() = default;

void TagComponent::SetFile(const QString& path)
{
    // Changes put for one file must not reach another through WriteTag. Setting the same path
    // again keeps them. Values already read stay until the next ReadTag or Release.
    if (path != d->path)
        d->changes = TagChanges{};
    d->path = path;
}

QString TagComponent::File() const
{
    return d->path;
}

void TagComponent::Release()
{
    d->path.clear();
    d->error.clear();
    d->notes.clear();
    d->forgetValues();
}

void TagComponent::setMeasureDuration(bool measure)
{
    d->measureDuration = measure;
}

void TagComponent::setDescribeFrames(bool describe)
{
    d->describeFrames = describe;
}

double TagComponent::DurationMs() const
{
    return d->durationMs;
}

bool TagComponent::ReadTag()
{
    d->error.clear();
    d->notes.clear();
    // Cleared before the read, so a failure leaves empty values instead of those of an earlier
    // read.
    d->forgetValues();
    FileTags tags;
    if (!readFileTags(d->path, {d->measureDuration, d->describeFrames}, tags, &d->error))
        return false;
    d->notes = tags.notes;

    const TagValues values = tagValuesOf(tags);
    d->title = values.title;
    d->artist = values.artist;
    d->album = values.album;
    d->year = values.year;
    d->comment = values.comment;
    d->genre = values.genre;
    d->track = values.track;
    d->trackText = values.trackText;
    d->albumArtist = values.albumArtist;
    d->composer = values.composer;
    d->disc = values.disc;

    // The values come from one tag, the first: the frames listed are that tag's, so that
    // nothing completes them from a second tag behind it (which a write would refuse).
    const Id3v2Scan& v2 = tags.tag;
    // The reader lists the first tag's frames ahead of those from the tags behind it. With 5
    // frames in the first tag and 3 in the second, this keeps the first 5 of 8. If the listing
    // stopped early at its limit, mid returns the fewer frames there are.
    d->frames = tags.frames.mid(0, v2.frames.size());
    // Major version 2 reports 2 and any other supported one reports 3. An ID3v2 tag without listed
    // frames does not count: the result is then 1 if there is an ID3v1 tag, else 0.
    if (v2.present && v2.supported() && !d->frames.isEmpty())
        d->tagVersion = v2.major == 2 ? 2 : 3;
    else if (tags.v1.present)
        d->tagVersion = 1;
    d->copyright = tags.audio.found && tags.audio.copyright;
    d->bitrate = tags.audio.found ? tags.audio.bitrateKbps : 0;
    d->frequency = tags.audio.found ? tags.audio.sampleRate : 0;
    d->durationMs = tags.audio.found ? tags.audio.durationMs : 0;
    return true;
}

bool TagComponent::WriteTag()
{
    d->error.clear();
    d->notes.clear();
    if (d->path.isEmpty()) {
        d->error = QStringLiteral("No file is set.");
        return false;
    }
    // The policy goes into a copy. The pending changes are not cleared by a write, so the getters
    // still show them and a second WriteTag passes them on again.
    TagChanges changes = d->changes;
    changes.policy = d->policy;
    return writeTagChanges(d->path, changes, &d->error, &d->notes, d->letEventsRun);
}

void TagComponent::setWritePolicy(const WritePolicy& policy) { d->policy = policy; }
WritePolicy TagComponent::writePolicy() const { return d->policy; }

QString TagComponent::lastError() const
{
    return d->error;
}

QStringList TagComponent::notes() const
{
    return d->notes;
}

void TagComponent::setLetEventsRun(std::function<void()> letEventsRun)
{
    d->letEventsRun = std::move(letEventsRun);
}

// A pending value wins even when it is empty: after setTitle("") this returns "" although the
// file's title was read as "Song".
QString TagComponent::Title() const { return d->changes.title.value_or(d->title); }
QString TagComponent::Artist() const { return d->changes.artist.value_or(d->artist); }
QString TagComponent::Album() const { return d->changes.album.value_or(d->album); }
QString TagComponent::Year() const { return d->changes.year.value_or(d->year); }
QString TagComponent::Comment() const { return d->changes.comment.value_or(d->comment); }
QString TagComponent::Genre() const { return d->changes.genre.value_or(d->genre); }
int TagComponent::Track() const { return d->changes.track.value_or(d->track); }
QString TagComponent::TrackText() const
{
    // Without a pending track the stored text is returned whole, such as "5/14". A put 7 gives
    // "7", and a put 0 or negative number gives an empty text.
    if (!d->changes.track)
        return d->trackText;
    return *d->changes.track > 0 ? QString::number(*d->changes.track) : QString();
}

QString TagComponent::AlbumArtist() const { return d->changes.albumArtist.value_or(d->albumArtist); }
QString TagComponent::Composer() const { return d->changes.composer.value_or(d->composer); }
QString TagComponent::Disc() const { return d->changes.disc.value_or(d->disc); }

void TagComponent::setTitle(const QString& v) { d->changes.title = v; }
void TagComponent::setArtist(const QString& v) { d->changes.artist = v; }
void TagComponent::setAlbum(const QString& v) { d->changes.album = v; }
void TagComponent::setYear(const QString& v) { d->changes.year = v; }
void TagComponent::setComment(const QString& v) { d->changes.comment = v; }
void TagComponent::setGenre(const QString& v) { d->changes.genre = v; }
void TagComponent::setTrack(qint16 v) { d->changes.track = int(v); }

int TagComponent::TagVersion() const { return d->tagVersion; }
bool TagComponent::CopyrightBit() const { return d->copyright; }
int TagComponent::Bitrate() const { return d->bitrate; }
int TagComponent::Frequency() const { return d->frequency; }

int TagComponent::FrameCount() const
{
    return int(d->frames.size());
}

QString TagComponent::FrameId(int i) const
{
    // Frames are numbered from 1, so i = 1 reads element 0. An index outside 1 to FrameCount gives
    // an empty text.
    if (i < 1 || i > d->frames.size())
        return {};
    return QString::fromLatin1(d->frames.at(i - 1).id);
}

QString TagComponent::FrameText(int i) const
{
    if (i < 1 || i > d->frames.size())
        return {};
    return d->frames.at(i - 1).text;
}

QString TagComponent::GenreName(const QString& tconText)
{
    return genreNameFromTcon(tconText);
}
