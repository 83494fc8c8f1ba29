#pragma once

#include "tags/tag_frames.h"

#include <QString>

// What the tag dialog's frame list and the preview say of single frames.

// The user's name of a frame: "Title", "Lyrics (eng)", "Comment (ita): note",
// "User text: MOOD", "Rating"; the id itself for a frame without a name of its own.
QString frameNameText(const FrameKey& key);

// A value as a list shows it: "12 lines" for a text of several lines, stars for a
// rating, "2048 bytes" for a frame kept as bytes.
QString frameValueText(const ListedTagFrame& frame);

// One line of a plan's changes: "Lyrics (eng): 12 lines → 14 lines",
// "User text: MOOD: calm → happy", "Rating: ★★★★☆ → removed".
QString frameChangeText(const FrameChange& change);

// The line of a plan that removes a file's whole tag.
QString wholeTagRemovedText();
