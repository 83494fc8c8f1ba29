#pragma once

#include <QString>

class TagComponent;

// Writes `track` as the track number of the file at `path` through `component` (an
// instance of its own, so the one the window reads with keeps its file), leaving every
// other value as it is. The component lets go of the file afterwards, also after a
// failure. False with the component's reason when the tag could not be read or written;
// the file is then unchanged.
bool writeTrackNumber(TagComponent& component, const QString& path, int track, QString* error = nullptr);
