#pragma once

#include "tags/tag_info.h"

#include <QString>

struct Platform;
class TagComponent;

// Reads `path` into `info`: component values, ID3v2 completion, Empty-field marker
// cleanup, copyright mark and duration. False with a reason when the component could
// not read the file; `info` then holds what was read before the failure.
bool readTagInfo(const QString& path, TagInfo& info, QString* error = nullptr);

// What the same read learns about the MPEG stream.
struct AudioFacts {
    int bitrateKbps = 0;   // the stream's (average) bit rate
    int frequencyHz = 0;
};
bool readTagInfo(const QString& path, TagInfo& info, QString* error, AudioFacts* audio);

// What readTagInfo takes from a component that has just read a file: the values, their
// completion from the ID3v2 frames and the Empty-field marker cleanup. For readers that
// run the component themselves, such as the worker pool.
void takeTagInfo(const TagComponent& tag, TagInfo& info, AudioFacts* audio);

// The same values without the playing time (duration 0), which a stream without a
// Xing/VBRI header would have to be read whole for.
bool readTagValues(const QString& path, TagInfo& info, QString* error = nullptr);

// The program's read of the current file into the program state's TagInfo: returns
// false at once while events are off or in a restarted copy, releases the preview
// player's hold on the file, and shows the error box when the read fails.
bool Read_Tag(const QString& path, Platform& platform);
