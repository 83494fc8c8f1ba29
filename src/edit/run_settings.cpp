/*
 * Works out which tag values and which base name a run gives a file, and keeps the dialog's
 * choices in the settings store. The values pass through fixed stages: ticked values and track
 * total, tag removal, values taken from the file name, then letter case. Composing a name is a
 * separate step that works on the values it is handed. These computations use their arguments
 * alone; the load and save functions at the end are the ones that touch the store.
 */
#include "edit/run_settings.h"

#include "common/settings_store.h"
#include "edit/name_composition.h"
#include "edit/numbered_name.h"
#include "edit/tags_from_name.h"
#include "tags/tag_values.h"

namespace {

const QString UserDef = QStringLiteral("UserDef");
// Loading and saving pair these keys by position with forAllTicks, so a change of order or number
// must be made in both.
const std::array<const char*, 11> ForAllKeys = {"chkAllTit", "chkAllArt",    "chkAllCop",  "chkAllAlb",
                                                "chkAllDes", "chkAllGen",    "chkAllYea",  "chkAllAlbArt",
                                                "chkAllComp", "chkAllDisc", "chkAllTot"};

// Rows count from 0 in the code and from 1 in the keys: row 0 is "Par1" and "relPos1".
QString parKey(int i) { return QStringLiteral("Par%1").arg(i + 1); }
QString slotKey(int i) { return QStringLiteral("relPos%1").arg(i + 1); }

} // namespace

bool ForAllValues::any() const
{
    if (removeTag || trackTotal || !pictures.isEmpty() || !frames.isEmpty())
        return true;
    // A ticked box with empty text counts too, since it clears that field in the files.
    for (const auto& v : value)
        if (v)
            return true;
    return false;
}

ForAllValues ForAllValues::followedBy(const ForAllValues& mine) const
{
    ForAllValues out = *this;
    // A later picture list replaces the earlier one and is not merged with it. This stands before
    // the return below, so pictures are carried over even with Remove Tag.
    if (!mine.pictures.isEmpty())
        out.pictures = mine.pictures;
    // The other boxes of `mine` are passed over here, while values from earlier dialogs stay in
    // `out`. They do no harm, as withForAll empties the fields last; an earlier track or total
    // still takes effect.
    if (mine.removeTag) {
        out.removeTag = true;
        return out;
    }
    for (size_t i = 0; i < mine.value.size(); ++i)
        if (mine.value[i])
            out.value[i] = mine.value[i];
    if (mine.trackTotal)
        out.trackTotal = mine.trackTotal;
    return out;
}

bool emptiedByRemoveTag(TagField field) { return field != TagField::Track; }

FieldValues withTagRemoved(FieldValues values)
{
    for (TagField f : AllTagFields)
        if (emptiedByRemoveTag(f))
            values[f].clear();
    return values;
}

FieldValues withForAll(FieldValues v, const ForAllValues& all)
{
    for (TagField f : AllTagFields)
        if (const std::optional<QString>& value = all.value[size_t(f)])
            v[f] = *value;
    // Read after the ticked values are in, so the total joins a track number that was itself
    // ticked. "5/9" with a total of "12" becomes "5/12"; a track without a number is left alone.
    const QString number = trackNumberPart(v[TagField::Track]);
    if (all.trackTotal && !number.isEmpty())
        v[TagField::Track] = trackText(number, *all.trackTotal);
    return all.removeTag ? withTagRemoved(v) : v;
}

FieldValues valuesForRun(const FieldValues& read, const RunSettings& s, const QString& baseName)
{
    // Removal happens in this call, before the name is read, so Remove Tag with FillTags yields a
    // tag holding what the name supplies. The other order would wipe those values again.
    FieldValues v = withForAll(read, s.forAll);
    if (s.mode == NameMode::FillTags) {
        v = s.advanced ? Imposta_TagAdv(v, baseName, s.separator, s.pattern)
                       : Imposta_Tag(v, s.rows, baseName, s.separator);
    }
    // Case comes last so that it also reaches values just taken from the file name.
    for (TagField f : AllTagFields)
        if (takesCase(f))
            v[f] = inCase(v[f], s.fieldsCase);
    return v;
}

bool takesCase(TagField field)
{
    switch (field) {
    case TagField::Title:
    case TagField::Artist:
    case TagField::Album:
        return true;
    default:
        return false;
    }
}

std::array<QString, NameParameterCount> parameterValuesOf(const FieldValues& values)
{
    // The number passes through an int, so leading zeros are lost: 5 gives "5". Zero or less gives
    // an empty string, which stands for no track.
    const int track = leadingTrackNumber(values[TagField::Track]);
    return {values[TagField::Genre].trimmed(), values[TagField::Year].trimmed(), values[TagField::Artist].trimmed(),
            values[TagField::Album].trimmed(), track > 0 ? QString::number(track) : QString(),
            values[TagField::Title].trimmed()};
}

NameExtraValues extraNameValuesOf(const FieldValues& values)
{
    return {values[TagField::AlbumArtist].trimmed(), trackNumberPart(values[TagField::Disc]).trimmed(),
            values[TagField::Composer].trimmed()};
}

namespace {

// The name the rule composes of `values`, before its case; `fallback` when it is empty.
QString composedName(const FieldValues& values, const RunSettings& s, const QString& fallback)
{
    // A copy, because the settings are shared by the files of a run: ticks and slots come from
    // them, the values from this file.
    NameRows rows = s.rows;
    rows.value = parameterValuesOf(values);
    return s.advanced ? Imposta_NomeAdv(rows, s.pattern, fallback, extraNameValuesOf(values))
                      : Imposta_Nome(rows, fallback, s.separator);
}

} // namespace

QString baseNameForRun(const FieldValues& values, const RunSettings& s, const QString& baseName)
{
    if (s.mode != NameMode::Compose)
        return baseName;
    const QString composed = composedName(values, s, baseName);
    // A result equal to `baseName` is treated as the fallback, so a file for which nothing could
    // be composed keeps its name without a change of case.
    return composed == baseName ? composed : inCase(composed, s.nameCase);
}

bool composedWithoutValue(const FieldValues& values, const RunSettings& s)
{
    if (s.mode != NameMode::Compose)
        return false;
    // An empty text passes as well, since all_of holds for no characters.
    const auto valueless = [&s](const QString& text) {
        return std::all_of(text.begin(), text.end(),
                           [&s](QChar c) { return c.isSpace() || c == u'.' || s.separator.contains(c); });
    };
    FieldValues bare = values;
    for (TagField f : AllTagFields)
        if (valueless(bare[f]))
            bare[f].clear();
    // Compares the name with the one composed of no values at all. For "$A - $T" with a blank
    // artist and title both are " - ", so the answer is true; a title "Intro" makes them differ.
    // The empty fallback keeps a file's own name out of the comparison.
    return composedName(bare, s, QString()) == composedName(FieldValues{}, s, QString());
}

NameRuleSettings loadNameRuleSettings()
{
    QList<std::pair<QString, QString>> wanted;
    for (const char* key : ForAllKeys)
        wanted.append({QString::fromLatin1(key), QStringLiteral("0")});
    for (int i = 0; i < NameParameterCount; ++i) {
        wanted.append({parKey(i), QStringLiteral("0")});
        wanted.append({slotKey(i), QString()});
    }
    wanted.append({QStringLiteral("xsep"), QString()});
    wanted.append({QStringLiteral("txtAdv"), QString()});
    wanted.append({QStringLiteral("chkCreate"), QStringLiteral("0")});
    // The answers come back by position, so the reads through `at` below must follow the order in
    // which `wanted` was filled.
    const QStringList v = Get_Settings(UserDef, wanted);

    NameRuleSettings s;
    qsizetype at = 0;
    for (bool& tick : s.forAllTicks)
        tick = v[at++] == QLatin1String("1");
    for (int i = 0; i < NameParameterCount; ++i) {
        s.rows.ticked[size_t(i)] = v[at++] == QLatin1String("1");
        const int slot = parseSettingInt(v[at++]).value_or(i + 1);
        // An unreadable or out-of-range slot falls back to the row's own place. The range must
        // hold before the count below, which uses slot - 1 as an index.
        s.rows.slot[size_t(i)] = slot >= 1 && slot <= NameParameterCount ? slot : i + 1;
    }
    // A damaged setting could put two rows on one slot: the design order then.
    std::array<int, NameParameterCount> seen{};
    for (int slot : s.rows.slot)
        ++seen[size_t(slot - 1)];
    // Slots 1, 1, 3, 4, 5, 6 count as 2, 0, 1, 1, 1, 1; since some count is not 1, all six are
    // reset.
    if (std::any_of(seen.begin(), seen.end(), [](int n) { return n != 1; }))
        s.rows.slot = {1, 2, 3, 4, 5, 6};
    s.separator = v[at++];
    s.pattern = v[at++];
    s.fillTags = v[at++] == QLatin1String("1");
    return s;
}

void saveNameRuleSettings(const NameRuleSettings& s)
{
    // One write of the settings file: each write replaces the file and waits for the disk.
    QList<std::pair<QString, QString>> values;
    values.append({QStringLiteral("xsep"), s.separator});
    values.append({QStringLiteral("chkCreate"), checkText(s.fillTags)});
    for (int i = 0; i < NameParameterCount; ++i) {
        values.append({parKey(i), checkText(s.rows.ticked[size_t(i)])});
        values.append({slotKey(i), QString::number(s.rows.slot[size_t(i)])});
    }
    // Without a "$" the key is left out of the write altogether, so no empty pattern is written.
    if (s.pattern.contains(u'$'))
        values.append({QStringLiteral("txtAdv"), s.pattern});
    for (size_t i = 0; i < ForAllKeys.size(); ++i)
        values.append({QString::fromLatin1(ForAllKeys[i]), checkText(s.forAllTicks[i])});
    Save_Settings(UserDef, values);
}

void untickForAllBoxes()
{
    QList<std::pair<QString, QString>> values;
    for (const char* key : ForAllKeys)
        values.append({QString::fromLatin1(key), QStringLiteral("0")});
    Save_Settings(UserDef, values);
}

bool previewBeforeApplying()
{
    // Any stored text other than "0" counts as on, so an odd value leads to the preview being
    // shown.
    return Get_Setting(UserDef, QStringLiteral("PreviewRuns"), QStringLiteral("1")) != QLatin1String("0");
}

void setPreviewBeforeApplying(bool show)
{
    Save_Setting(UserDef, QStringLiteral("PreviewRuns"), checkText(show));
}
