/*
 * Builds benchmark input in two stages: templates makes a few distinct MP3 files and keeps their
 * bytes in memory, and writeFolder spreads copies of them over many names. A large folder
 * therefore costs plain writes, with no tag work for each file. The generators have fixed or given
 * seeds, so equal arguments lead to the same choices.
 */
#include "support/collection_files.h"

#include "support/mp3_fixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

using namespace mp3fixture;

namespace {

// Adds a front cover of `bytes` bytes. Zero leaves the file as it is and counts as success; any
// other size must be at least 2, because the first two bytes are overwritten with the JPEG start
// marker. The seed makes the remaining bytes repeatable.
bool addPicture(const QString& path, int bytes, quint32 seed)
{
    if (bytes == 0)
        return true;
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    if (!file.isValid())
        return false;
    TagLib::ByteVector data(uint(bytes), '\0');
    QRandomGenerator random(seed);
    for (int i = 0; i < bytes; ++i)
        data[i] = char(random.bounded(256));
    data[0] = char(0xFF);
    data[1] = char(0xD8);
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType("image/jpeg");
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setPicture(data);
    // The tag takes ownership of the frame, so it must not be deleted here. Passing true creates
    // the ID3v2 tag if the file has none.
    file.ID3v2Tag(true)->addFrame(frame);
    return file.save(TagLib::MPEG::File::ID3v2 | TagLib::MPEG::File::ID3v1, TagLib::File::StripNone,
                     TagLib::ID3v2::v3);
}

const QStringList& latinWords()
{
    static const QStringList words = {QStringLiteral("Caf\u00e9 del Mar"), QStringLiteral("Blue in Green"),
                                      QStringLiteral("So What (live)"), QStringLiteral("\u00c9t\u00e9 indien"),
                                      QStringLiteral("night river"), QStringLiteral("ZERO"),
                                      QStringLiteral("Citt\u00e0 vuota"), QStringLiteral("alpha Dance")};
    return words;
}

// Each entry has characters outside Latin-1, unlike those of latinWords, so a tag cannot store
// these texts as Latin-1.
const QStringList& wideWords()
{
    static const QStringList words = {QStringLiteral("\u00c6on \u2014 \u03a9mega"), QStringLiteral("\u6625\u306e\u6d77"),
                                      QStringLiteral("\u041f\u0435\u0441\u043d\u044f")};
    return words;
}

} // namespace

namespace collection {

QList<QByteArray> templates(const QString& scratch, int count, int frames)
{
    QList<QByteArray> result;
    const QList<Audio::Kind> kinds = {Audio::Kind::Cbr, Audio::Kind::VbrWithXing, Audio::Kind::Cbr,
                                      Audio::Kind::VbrWithoutHeader};
    QRandomGenerator random(7);
    for (int i = 0; i < count; ++i) {
        Audio audio;
        audio.kind = kinds.at(i % kinds.size());
        // Drawn even when `frames` replaces it, so that the titles and picture sizes drawn later
        // stay the same with either setting.
        audio.frames = 10 + int(random.bounded(60));
        if (frames > 0)
            audio.frames = frames;
        // The first CBR of every four has a LAME Info header; the second has none.
        audio.lameHeader = (i % 4 == 0) || audio.kind == Audio::Kind::VbrWithXing;
        if (audio.lameHeader) {
            audio.encoderDelay = 576;
            audio.encoderPadding = 1000;
        }
        // Every third template takes the wide texts. For i = 3 the artist is entry (3 + 1) % 3 = 1
        // and the album entry 2, while the title is drawn at random and made distinct by the
        // appended i.
        const QStringList& texts = i % 3 == 0 ? wideWords() : latinWords();
        Tags tags;
        tags.title = texts.at(int(random.bounded(texts.size()))) + QStringLiteral(" %1").arg(i);
        tags.artist = texts.at((i + 1) % texts.size());
        tags.album = texts.at((i + 2) % texts.size());
        tags.year = QString::number(1960 + i % 60);
        tags.comment = QStringLiteral("ripped from vinyl");
        tags.genre = QStringLiteral("Jazz");
        tags.track = i % 20 + 1;
        tags.id3v1 = i % 2 == 0;
        const QString path = scratch + QStringLiteral("/template.mp3");
        // Each round overwrites the same scratch file; only the bytes read back are kept. The
        // picture is 0 to 30 KiB in whole KiB.
        if (!writeMp3(path, tags, audio) || !addPicture(path, int(random.bounded(31)) * 1024, quint32(i)))
            return {};
        result << readFile(path);
    }
    return result;
}

// `kinds` must not be empty, since each file picks one of its entries. A failed write returns an
// empty list but leaves the files already written in place.
QStringList writeFolder(const QString& folder, int count, const QList<QByteArray>& kinds, quint32 seed)
{
    QDir().mkpath(folder);
    QRandomGenerator random(seed);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QStringList& a = random.bounded(4) == 0 ? wideWords() : latinWords();
        const QStringList& b = random.bounded(4) == 0 ? wideWords() : latinWords();
        // The leading number is random and may repeat; the index appended below keeps names
        // unique, so no file overwrites another.
        QString name = QStringLiteral("%1 %2 - %3")
                           .arg(int(random.bounded(count)), 5, 10, QChar(u'0'))
                           .arg(a.at(int(random.bounded(a.size()))), b.at(int(random.bounded(b.size()))));
        name += random.bounded(5) == 0 ? QStringLiteral(" %1.MP3").arg(i) : QStringLiteral(" %1.mp3").arg(i);
        names << name;
    }
    // Files are created in this shuffled order, so neither the index nor the leading number
    // follows the order of creation.
    std::shuffle(names.begin(), names.end(), random);
    const qint64 base = 1100000000; // 2004
    for (const QString& name : std::as_const(names)) {
        const QString path = folder + u'/' + name;
        if (!writeFile(path, kinds.at(int(random.bounded(kinds.size())))))
            return {};
        // The first entry is the access time, the same for all files; the second is the
        // modification time, with random nanoseconds below the limit of one second.
        const timespec times[2] = {{time_t(base), 0},
                                   {time_t(base + qint64(random.bounded(630000000))), long(random.bounded(1000000000))}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
    return names;
}

} // namespace collection
