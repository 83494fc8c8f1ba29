/*
 * Applies picture edits to a list, reads pixel sizes from the header bytes without decoding the
 * image, and puts both into words. The line for an edit joins the type's name with the facts text,
 * which asks for the dimensions in turn and leaves them out when there are none. The search for a
 * folder's image stands apart from this. No state is kept between calls.
 */
#include "edit/picture_edits.h"

#include "common/message_catalogue.h"

#include <QDir>
#include <QFileInfo>

QList<Picture> picturesAfter(QList<Picture> pictures, const QList<PictureEdit>& edits)
{
    for (const PictureEdit& e : edits) {
        const int type = e.picture.type;
        // Only a removal that carries picture data takes out a single equal entry; one without
        // data falls through and clears its whole type.
        if (e.kind == PictureEdit::Kind::Remove && !e.picture.data.isEmpty()) {
            pictures.removeOne(e.picture);
            continue;
        }
        pictures.removeIf([type](const Picture& p) { return p.type == type; });
        if (e.kind == PictureEdit::Kind::Put)
            pictures.append(e.picture);
    }
    return pictures;
}

namespace {

// The caller makes sure that `at + bytes` stays within `d`. The two bytes 0x02 0x58 give 600.
quint32 bigEndian(const QByteArray& d, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(d.at(at + i));
    return v;
}

QSize jpegDimensions(const QByteArray& d)
{
    // Walk the markers up to a start of frame; each segment says its own length.
    qsizetype at = 2;
    while (at + 4 <= d.size()) {
        if (quint8(d.at(at)) != 0xFF)
            return {};
        const quint8 marker = quint8(d.at(at + 1));
        // A marker may be preceded by extra 0xFF fill bytes, so only one byte is passed over.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers stand alone: no length follows them that could be skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const qsizetype length = bigEndian(d, at + 2, 2);
        // C4, C8 and CC lie in the same range but do not start a frame, so they hold no
        // dimensions.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > d.size())
                return {};
            // The height comes before the width in a frame header, at offsets 5 and 7 from the
            // marker.
            return QSize(int(bigEndian(d, at + 7, 2)), int(bigEndian(d, at + 5, 2)));
        }
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2)
            return {};
        at += 2 + length;
    }
    return {};
}

} // namespace

QSize pictureDimensions(const QByteArray& data)
{
    const QString mime = pictureMimeOf(data);
    // IHDR has to be the first chunk; its width and height fill bytes 16 to 23, hence the minimum
    // of 24.
    if (mime == QLatin1String("image/png") && data.size() >= 24 && data.mid(12, 4) == "IHDR")
        return QSize(int(bigEndian(data, 16, 4)), int(bigEndian(data, 20, 4)));
    if (mime == QLatin1String("image/jpeg"))
        return jpegDimensions(data);
    return {};
}

QString pictureTypeText(int type)
{
    switch (type) {
    case 3: return Get_Message(20851, QStringLiteral("front cover"));
    case 4: return Get_Message(20852, QStringLiteral("back cover"));
    case 8: return Get_Message(20853, QStringLiteral("artist"));
    case 0: return Get_Message(20854, QStringLiteral("other"));
    default: return Get_Message(20855, QStringLiteral("type %1")).arg(type);
    }
}

QString pictureFactsText(const Picture& picture)
{
    // Rounded up, so 1025 bytes show as 2 KB.
    const QString bytes = QStringLiteral("%1 KB").arg((picture.data.size() + 1023) / 1024);
    const QSize size = pictureDimensions(picture.data);
    if (size.isEmpty())
        return bytes;
    return QStringLiteral("%1 \u00d7 %2, %3").arg(size.width()).arg(size.height()).arg(bytes);
}

QString pictureEditText(const PictureEdit& edit)
{
    const QString what = edit.kind == PictureEdit::Kind::Remove ? Get_Message(20857, QStringLiteral("removed"))
                                                                 : pictureFactsText(edit.picture);
    return Get_Message(20850, QStringLiteral("Picture")) + QStringLiteral(": ") + pictureTypeText(edit.picture.type)
        + QStringLiteral(" \u2192 ") + what;
}

QString folderImageOf(const QString& folder)
{
    static const QStringList stems = {QStringLiteral("cover"), QStringLiteral("folder"), QStringLiteral("front"),
                                      QStringLiteral("album"), QStringLiteral("albumart")};
    static const QStringList suffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
    // The stems form the outer loop, so cover.png wins over folder.jpg; the name order of the
    // entries only decides between files of the same stem.
    for (const QString& stem : stems)
        for (const QFileInfo& e : entries)
            if (e.completeBaseName().compare(stem, Qt::CaseInsensitive) == 0
                && suffixes.contains(e.suffix().toLower()))
                return e.filePath();
    return {};
}
