#pragma once

#include "edit/field_values.h"
#include "edit/name_parameters.h"
#include "edit/portable_name.h"
#include "edit/text_case.h"
#include "tags/picture.h"
#include "tags/tag_frames.h"

#include <QList>

#include <QString>

#include <array>
#include <optional>

// What a tag-and-rename run does to each file after the first, as the tag dialog's
// Save All leaves it: one value, taken when the run's plan is made and never read from
// the settings again.

// How the files' names and tags relate in a run.
enum class NameMode {
    Unchanged,   // "Unchanged filename": names stay
    Compose,     // "Create filenames from:": names from tag values
    FillTags,    // "Create Tag from filename": tag values from names
};

// The values Save copies into every later file of the run.
struct ForAllValues {
    std::array<std::optional<QString>, TagFieldCount> value{};  // fields whose box was ticked
    std::optional<QString> trackTotal;  // the total every track gets ("12" in "5/12")
    bool removeTag = false;  // "Remove Tag" with its box: every later tag is emptied (the track stays)
    QList<PictureEdit> pictures;  // picture changes every later file gets
    QList<FrameEdit> frames;      // single frames every later file gets set or removed

    bool any() const;
    // What the files after a dialog get when that dialog asked for `mine` on top of
    // these: its ticked boxes replace earlier ones, and Remove Tag for all files takes
    // the place of its boxes.
    ForAllValues followedBy(const ForAllValues& mine) const;
};

// The fields "Remove Tag" empties: all but the track.
bool emptiedByRemoveTag(TagField field);
// `values` with the fields Remove Tag empties emptied.
FieldValues withTagRemoved(FieldValues values);
// `values` as `all` leaves them: the ticked values, the total beside each track that
// has a number, then an emptied tag where Remove Tag was asked for every file. The one
// rule for the dialogs of a run and for the files Save All handles without one.
FieldValues withForAll(FieldValues values, const ForAllValues& all);

struct RunSettings {
    NameMode mode = NameMode::Unchanged;
    NameRows rows;           // ticks and slots; the values come from each file
    QString separator = QStringLiteral(" ");
    bool advanced = false;   // the pattern rules instead of the rows
    QString pattern;
    ForAllValues forAll;
    TextCase fieldsCase = TextCase::AsIs;  // given to the text fields of every file
    TextCase nameCase = TextCase::AsIs;    // given to every composed name
    PortableNames portable;                // composed names that also work on Windows
};

// The fields a case for tags applies to: title, artist and album (the dialog says so).
bool takesCase(TagField field);

// The values a run gives a file that holds `read` and whose base name (no folder, no
// extension) is `baseName`: the For All values, an emptied tag, the fields the name rule
// takes from the name, then the case of the text fields.
FieldValues valuesForRun(const FieldValues& read, const RunSettings& settings, const QString& baseName);

// The new base name of such a file: composed from `values` (in the names' case) when
// names are composed, else `baseName` itself.
QString baseNameForRun(const FieldValues& values, const RunSettings& settings, const QString& baseName);

// Whether the name the rule composes of `values` holds none of them: each value it
// takes is empty or only blanks, dots and separators (" - " of "$A - $T" for a file
// without a tag). Such a name is refused; the file keeps its own.
bool composedWithoutValue(const FieldValues& values, const RunSettings& settings);

// The six name parameters of `values` in their fixed order: genre, year, artist, album,
// track (its leading number, "" when it has none), title; blanks trimmed.
std::array<QString, NameParameterCount> parameterValuesOf(const FieldValues& values);
// The values of the pattern's $R, $D, $C: album artist, the disc's number ("1" of "1/2"),
// composer; blanks trimmed.
NameExtraValues extraNameValuesOf(const FieldValues& values);

// What the tag dialog keeps between runs in the settings store (section "UserDef").
struct NameRuleSettings {
    NameRows rows;            // "Par1" … "Par6" ticks, "relPos1" … "relPos6" slots
    QString separator;        // "xsep"; "" when none was ever saved
    QString pattern;          // "txtAdv"
    bool fillTags = false;    // "chkCreate"
    // The "For All Files" boxes in the order of their keys: title, artist, copyright,
    // album, description, genre, year, album artist, composer, disc, track total.
    std::array<bool, 11> forAllTicks{};
};
NameRuleSettings loadNameRuleSettings();
// The pattern is stored only when it holds a "$".
void saveNameRuleSettings(const NameRuleSettings& settings);
// The "For All Files" boxes start unticked in the next run.
void untickForAllBoxes();

// Whether Save All and a numbering with names show their plan before applying it
// (setting "PreviewRuns", on by default).
bool previewBeforeApplying();
void setPreviewBeforeApplying(bool show);
