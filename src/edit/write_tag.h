#pragma once

#include "edit/name_parameters.h"
#include "tags/tag_info.h"

#include <QString>

class TagComponent;

// Writes `tag` into the file at `path` through `component`, as the tag dialog's Save
// and Undo do: empty text fields go as the Empty-field marker (the component removes
// them), the track only when it is a number. False with the component's reason.
bool writeTagValues(TagComponent& component, const QString& path, const TagInfo& tag, QString* error);

// The name parameters of a tag as read: values trimmed, "[none]" and track 0 as "".
std::array<QString, NameParameterCount> parameterValuesOf(const TagInfo& tag);

// A title is cut to this many characters when it was typed or taken from a file name.
inline constexpr int TitleFieldLength = 30;

struct Platform;

// Write_Tag: the program state's TagInfo into `path` ("" means CurrentFilePath). The
// preview player lets go of the file first. False with the component's reason.
bool Write_Tag(const QString& path, Platform& platform, TagComponent& component, QString* error = nullptr);
