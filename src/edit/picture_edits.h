#pragma once

#include "tags/picture.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// What the tag dialog and the preview need to know of pictures, as plain functions.

// The pictures a file holding `pictures` has after `edits`, in the order the writer
// gives them: a put picture replaces every picture of its type and comes last; a
// removed one takes its type away, or only itself when the edit names it whole.
QList<Picture> picturesAfter(QList<Picture> pictures, const QList<PictureEdit>& edits);

// The size in pixels a JPEG or PNG picture declares in its header; an empty size when
// the bytes say none.
QSize pictureDimensions(const QByteArray& data);

// The user's name of a picture type: "front cover", "back cover", "artist", "other",
// else "type N".
QString pictureTypeText(int type);

// "600 × 600, 85 KB" (the pixel size left out when unknown).
QString pictureFactsText(const Picture& picture);

// One line of a plan's changes: "Picture: front cover → 600 × 600, 85 KB" or
// "Picture: front cover → removed".
QString pictureEditText(const PictureEdit& edit);

// The image a folder keeps of its album, as file managers and players look for it:
// the first of cover, folder, front, album, albumart (in any case) with .jpg, .jpeg or
// .png; "" when there is none.
QString folderImageOf(const QString& folder);

// Pictures larger than this are asked about before they go into a tag.
inline constexpr qint64 LargePictureBytes = 1024 * 1024;
