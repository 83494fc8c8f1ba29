/*
 * Writes tag values into a file through the tag component and turns them into values for file
 * names. Write_Tag picks the target and frees it from the preview player, then passes the program
 * state's Tag to writeTagValues, which sets the fields one by one and writes once at the end.
 */
#include "edit/write_tag.h"

#include "app/program_state.h"
#include "platform/platform.h"
#include "tags/genre_table.h"
#include "tags/tag_component.h"

namespace {
QString orMarker(const QString& value) { return value.isEmpty() ? QString(EmptyFieldMarker) : value; }

bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}
} // namespace

bool writeTagValues(TagComponent& component, const QString& path, const TagInfo& tag, QString* error)
{
    if (component.File() != path)
        component.SetFile(path);
    component.setYear(tag.year);
    if (isNumber(tag.track)) {
        const int track = tag.track.trimmed().toInt();
        // A track such as 300 or 5/12 is not passed on, so the component keeps the one it has.
        if (track >= 0 && track <= 255)
            component.setTrack(qint16(track));
    }
    component.setGenre(orMarker(tag.genre));
    component.setArtist(orMarker(tag.artist));
    component.setAlbum(orMarker(tag.album));
    component.setTitle(orMarker(tag.title));
    component.setComment(orMarker(tag.comment));
    const bool written = component.WriteTag();
    if (!written && error)
        *error = component.lastError();
    return written;
}

std::array<QString, NameParameterCount> parameterValuesOf(const TagInfo& tag)
{
    std::array<QString, NameParameterCount> v{};
    const QString genre = tag.genre.trimmed();
    v[0] = genre == QLatin1String(NoGenreEntry) ? QString() : genre;
    v[1] = tag.year.trimmed();
    v[2] = tag.artist.trimmed();
    v[3] = tag.album.trimmed();
    const QString track = tag.track.trimmed();
    // Leading zeros go, so 07 becomes 7; 0 and 5/12 both give an empty value.
    v[4] = isNumber(track) && track.toInt() != 0 ? QString::number(track.toInt()) : QString();
    v[5] = tag.title.trimmed();
    return v;
}

bool Write_Tag(const QString& path, Platform& platform, TagComponent& component, QString* error)
{
    const QString target = path.isEmpty() ? programState().CurrentFilePath : path;
    // With no file to write to, this counts as success.
    if (target.isEmpty())
        return true;
    if (MediaPlayer* player = platform.previewPlayer.get(); player && player->fileName() == target) {
        // The player is stopped before its file name is cleared, and both happen before the write.
        if (player->playState() != MediaPlayer::Stopped)
            player->stop();
        player->setFileName(QString());
    }
    return writeTagValues(component, target, programState().Tag, error);
}
