/*
 * Patches chosen fields of an ID3v1 block in memory, the track before the comment, since the
 * comment's room depends on the track bytes as they then stand.
 */
#include "tags/id3v1_block.h"

#include "tags/genre_table.h"

namespace {

void putField(QByteArray& block, int at, int size, const QString& text)
{
    // Cut or zero-filled to exactly `size` bytes, so the replacement never shifts the fields
    // behind it.
    QByteArray bytes = text.toLatin1().left(size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    block.replace(at, size, bytes);
}

} // namespace

QByteArray id3v1BlockWith(const QByteArray& stored, unsigned fields, const TagValues& values)
{
    QByteArray block = stored;
    // Anything but a whole block gives way to an empty one, and every field is then filled,
    // whatever `fields` asked for.
    if (block.size() != 128 || !block.startsWith("TAG")) {
        block = QByteArray("TAG") + QByteArray(124, '\0') + char(255);
        fields = Id3v1AllFields;
    }
    if (fields & Id3v1Title)
        putField(block, 3, 30, values.title);
    if (fields & Id3v1Artist)
        putField(block, 33, 30, values.artist);
    if (fields & Id3v1Album)
        putField(block, 63, 30, values.album);
    if (fields & Id3v1Year)
        putField(block, 93, 4, values.year);
    if (fields & Id3v1Track) {
        const int track = values.track >= 1 && values.track <= 255 ? values.track : 0;
        const bool holdsTrack = block.at(125) == 0 && block.at(126) != 0;
        // Without a number, a comment of all 30 bytes keeps its last two.
        if (track > 0 || holdsTrack) {
            block[125] = 0;
            block[126] = char(track);
        }
    }
    if (fields & Id3v1Comment) {
        // Looked at again after the track step: track 5 leaves 0 and 5 here, so the comment gets
        // 28 bytes.
        const bool holdsTrack = block.at(125) == 0 && block.at(126) != 0;
        putField(block, 97, holdsTrack ? 28 : 30, values.comment);
    }
    if (fields & Id3v1Genre) {
        const int genre = values.genre.isEmpty() ? -1 : genreNumberForName(values.genre);
        block[127] = char(genre < 0 ? 255 : genre);
    }
    return block;
}
