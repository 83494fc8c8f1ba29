#pragma once

#include "platform/volume_service.h"

#include <QList>
#include <QString>
#include <optional>

// Volumes stand where drives were: "the drive of a path" is the volume whose root holds it.

// The volume whose root holds `path`: the longest root that equals the path or is followed
// in it by "/". The path is cleaned first ("." and ".." parts), so "/media/x/../../home" is
// not on /media/x. Of two volumes on the same root the later one counts, as it hides the
// earlier. Nothing for a relative or empty path or when no root holds it.
std::optional<Volume> volumeOf(const QList<Volume>& volumes, const QString& path);

// The readiness test before a volume is opened: true for a path on a network volume and for
// any volume that is not optical or is ready; false for an optical volume without a medium
// and for a path on no volume.
bool Testa_CDPronto(VolumeService& service, const QString& path);

// True when `path` lies on an optical volume (CD or DVD).
bool Testa_CDRom(VolumeService& service, const QString& path);

// How a volume is named in messages ("Drive " + driveText + " Not Ready ..."): its root,
// followed by its label in parentheses when the label is not already the root's last part.
QString driveText(const Volume& volume);

// driveText of the volume of `path`, or the path itself when no volume holds it.
QString driveTextOf(const QList<Volume>& volumes, const QString& path);
