/*
 * Fills a TagInfo from a file by running a TagComponent over it. The public readers differ only in
 * what they ask of readWith, which runs the component and passes it to takeTagInfo to copy the
 * values, fill gaps from ID3v2 frames and blank the marker. Read_Tag does the same for the program
 * state's tag, but lets Qt events run between the steps and reports a failure in a dialog. The
 * other readers pass an empty callback and so process no events here.
 */
#include "tags/read_tag.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "platform/platform.h"
#include "tags/tag_component.h"

#include <QCoreApplication>

#include <functional>

namespace {

bool readWith(const QString& path, TagInfo& info, QString* error, AudioFacts* audio,
              const std::function<void()>& letEventsRun, bool measureDuration = true)
{
    // Cleared before the read, and filled only by takeTagInfo, so a failed read leaves info
    // without values of an earlier file.
    info.clear();
    TagComponent tag;
    tag.setMeasureDuration(measureDuration); // the Duration probe rides on the same read of the file
    tag.setDescribeFrames(false);
    tag.Release();
    tag.SetFile(path);
    if (!tag.ReadTag()) {
        if (error)
            *error = tag.lastError();
        return false;
    }
    // Handlers run here may touch info when it is the program state's tag; takeTagInfo clears it
    // again before filling it.
    letEventsRun();

    takeTagInfo(tag, info, audio);
    tag.SetFile(QString());
    letEventsRun();
    return true;
}

} // namespace

void takeTagInfo(const TagComponent& tag, TagInfo& info, AudioFacts* audio)
{
    info.clear();
    info.duration = tag.DurationMs();
    info.genre = tag.Genre();
    info.year = tag.Year();
    info.artist = tag.Artist();
    info.album = tag.Album();
    // The number is turned into text even when it is 0, so this field is not empty after the copy,
    // unlike trackText.
    info.track = QString::number(tag.Track());
    info.trackText = tag.TrackText();
    info.title = tag.Title();
    info.comment = tag.Comment();
    info.albumArtist = tag.AlbumArtist();
    info.composer = tag.Composer();
    info.disc = tag.Disc();

    // Values the component left empty come from the ID3v2 text frames: the first
    // frame of a kind with a text wins.
    if (tag.TagVersion() == 2 || tag.TagVersion() == 3) {
        // Frames are numbered from 1. An empty frame leaves its field open: with two TIT2 frames,
        // "" and then "Song", the title becomes "Song". TCON text goes through GenreName() before
        // it is stored.
        for (int i = 1; i <= tag.FrameCount(); ++i) {
            const QString id = tag.FrameId(i);
            QString* field = id == u"TIT2" ? &info.title
                : id == u"TPE1"            ? &info.artist
                : id == u"TALB"            ? &info.album
                : id == u"TYER"            ? &info.year
                : id == u"TCON"            ? &info.genre
                                           : nullptr;
            if (!field || !field->isEmpty())
                continue;
            *field = id == u"TCON" ? TagComponent::GenreName(tag.FrameText(i)) : tag.FrameText(i);
        }
    }
    if (tag.CopyrightBit())
        info.copyright = QStringLiteral("(c)");
    if (audio) {
        audio->bitrateKbps = tag.Bitrate();
        audio->frequencyHz = tag.Frequency();
    }

    // The marker the program writes for an empty field reads as empty; tested after
    // the completion so that it also keeps a frame from filling the field.
    const QString marker(EmptyFieldMarker);
    for (QString* field : {&info.genre, &info.year, &info.artist, &info.album, &info.track, &info.trackText,
                           &info.title, &info.comment, &info.albumArtist, &info.composer, &info.disc}) {
        // Only a field that equals the marker as a whole is cleared, whether the value came from
        // the component or from a frame.
        if (*field == marker)
            field->clear();
    }
}

bool readTagInfo(const QString& path, TagInfo& info, QString* error)
{
    return readWith(path, info, error, nullptr, [] {});
}

bool readTagInfo(const QString& path, TagInfo& info, QString* error, AudioFacts* audio)
{
    // Reset before the read, so that a failure leaves zeros rather than the figures of a previous
    // file.
    if (audio)
        *audio = AudioFacts{};
    return readWith(path, info, error, audio, [] {});
}

bool readTagValues(const QString& path, TagInfo& info, QString* error)
{
    return readWith(path, info, error, nullptr, [] {}, false);
}

bool Read_Tag(const QString& path, Platform& platform)
{
    ProgramState& state = programState();
    // Returns before anything is cleared, so the tag already in the program state survives a
    // refused call.
    if (!state.EventsEnabled || state.RestartMode)
        return false;
    state.Tag.clear();
    // The player lets go only if it holds this same path, and does so before the events run and
    // the file is read.
    if (platform.previewPlayer && platform.previewPlayer->fileName() == path)
        platform.previewPlayer->setFileName(QString());
    QCoreApplication::processEvents();
    const auto letEventsRun = [] { QCoreApplication::processEvents(); };
    QString reason;
    if (readWith(path, state.Tag, &reason, nullptr, letEventsRun))
        return true;

    // Without a dialog service the failure shows only in the return value.
    if (platform.dialogs) {
        // The system's reason, when it gave one, says more than the guess at a lock.
        const QString cause = !reason.isEmpty()
            ? reason
            : Get_Message(10002, QStringLiteral("Unsupported tag structure or File locked by an other application"));
        const QString text = QStringLiteral("File : ") + path + QStringLiteral("\r\n\r\n")
            + Get_Message(10001, QStringLiteral("Error reading Tag of this file - Operation interrupted"))
            + QStringLiteral("\r\n\r\n") + cause;
        platform.dialogs->ask(DialogService::Message{QStringLiteral("Vardel"), text,
                                                     {DialogService::Button::Ok},
                                                     DialogService::Button::Ok,
                                                     DialogService::Icon::Critical});
    }
    QCoreApplication::processEvents();
    return false;
}
