#pragma once

#include "tags/tag_info.h"

#include <QList>
#include <QString>

#include <array>

struct TagChanges;

// The tag fields an edit can change.
enum class TagField { Title, Artist, Album, Year, Comment, Genre, Track, AlbumArtist, Disc, Composer };
inline constexpr int TagFieldCount = 10;
inline constexpr std::array<TagField, TagFieldCount> AllTagFields = {
    TagField::Title,   TagField::Artist, TagField::Album,       TagField::Year, TagField::Comment,
    TagField::Genre,   TagField::Track,  TagField::AlbumArtist, TagField::Disc, TagField::Composer};

// The values of the tag fields as texts: what a file holds, or what an edit makes of it.
// "" means no value. The genre is a name ("[none]" is no genre), the track the text the
// file stores ("5/14", "A1") or a number put by an edit, with its total where there is one;
// the disc likewise ("1/2").
struct FieldValues {
    std::array<QString, TagFieldCount> text{};

    QString& operator[](TagField f) { return text[size_t(f)]; }
    const QString& operator[](TagField f) const { return text[size_t(f)]; }
    bool operator==(const FieldValues&) const = default;
};

// The values as a read gave them.
FieldValues fieldValuesOf(const TagInfo& tag);

// One field an edit changes.
struct FieldChange {
    TagField field = TagField::Title;
    QString before;
    QString after;
};

// The fields whose values differ between `before` and `after`, in field order. "[none]"
// and "" both mean no genre; "0" and "" both mean no track.
QList<FieldChange> changesBetween(const FieldValues& before, const FieldValues& after);

// What the tag writer is to change for `changes`. A track that is not a number cannot be
// written as one and is left out (an edit only puts numbers).
TagChanges tagChangesOf(const QList<FieldChange>& changes);

// The field's name as the user reads it in lists of changes ("Title", "Artist", …).
QString fieldName(TagField field);

// Whether `text` is a track number as the lists offer it: digits only, 0 to 255.
bool isTrackNumber(const QString& text);

// A track text's number and total ("5/14" → "5", "14"; "A1" → "A1", "").
QString trackNumberPart(const QString& trackText);
QString trackTotalPart(const QString& trackText);
// The track text of a number and a total ("5", "14" → "5/14"; no number: "").
QString trackText(const QString& number, const QString& total);
