#include "edit/track_number.h"

#include "tags/tag_component.h"

#include <limits>

bool writeTrackNumber(TagComponent& component, const QString& path, int track, QString* error)
{
    bool written = false;
    QString reason;
    component.SetFile(path);
    component.setDescribeFrames(false); // the write needs the values, not the frames' texts
    if (track < 0 || track > std::numeric_limits<qint16>::max())
        reason = QStringLiteral("Track number out of range: %1").arg(track);
    // A tag that cannot be read is not overwritten: its values could not be restored.
    else if (!component.ReadTag())
        reason = component.lastError();
    else {
        component.setTrack(qint16(track));
        written = component.WriteTag();
        if (!written)
            reason = component.lastError();
    }
    component.SetFile(QString());
    component.Release();
    if (!written && error)
        *error = reason;
    return written;
}
