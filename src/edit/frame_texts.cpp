/*
 * Words single tag frames for the frame list and for a plan's changes. frameNameText names a frame
 * from its key, by the field's name where the frame holds a value field and otherwise from a table
 * of its own. frameValueText shortens a value to what fits in a list. frameChangeText joins the
 * two into one line, sending both the old and the new value through frameValueText so that list
 * and preview read alike.
 */
#include "edit/frame_texts.h"

#include "common/message_catalogue.h"
#include "edit/field_values.h"

#include <QHash>

namespace {

// The frames of the value fields, by the fields' own names.
std::optional<TagField> fieldOfFrame(const QByteArray& id)
{
    // TYER and TDRC both lead to Year. COMM is not here although Comment is a field: its name also
    // needs a language and a description, which frameNameText adds.
    static const QHash<QByteArray, TagField> fields = {
        {"TIT2", TagField::Title},       {"TPE1", TagField::Artist}, {"TALB", TagField::Album},
        {"TYER", TagField::Year},        {"TDRC", TagField::Year},   {"TCON", TagField::Genre},
        {"TRCK", TagField::Track},       {"TPE2", TagField::AlbumArtist}, {"TPOS", TagField::Disc},
        {"TCOM", TagField::Composer},
    };
    const auto at = fields.constFind(id);
    return at == fields.constEnd() ? std::nullopt : std::optional<TagField>(*at);
}

QString ownName(const QByteArray& id)
{
    struct Name {
        const char* id;
        int number;
        const char* english;
    };
    static const Name names[] = {
        {"TBPM", 23006, "BPM"},
        {"TCOP", 23008, "Copyright"},
        {"TENC", 23009, "Encoded by"},
        {"TSSE", 23010, "Encoder settings"},
        {"TPUB", 23011, "Publisher"},
        {"TEXT", 23012, "Lyricist"},
        {"TOPE", 23013, "Original artist"},
        {"TIT1", 23014, "Grouping"},
        {"TIT3", 23015, "Subtitle"},
        {"TKEY", 23016, "Initial key"},
        {"TLAN", 23017, "Language"},
        {"TSRC", 23018, "ISRC"},
        {"TMED", 23019, "Media type"},
        {"TPE3", 23020, "Conductor"},
        {"TPE4", 23021, "Remixed by"},
        {"TLEN", 23022, "Length"},
        {"PRIV", 23023, "Private data"},
        {"WOAR", 23024, "Artist's web page"},
        {"WCOM", 23025, "Where to buy"},
        {"WOAF", 23026, "Web page of the file"},
        {"WPUB", 23027, "Publisher's web page"},
        {"TSOA", 23028, "Album sort order"},
        {"TSOP", 23029, "Artist sort order"},
        {"TSOT", 23030, "Title sort order"},
        {"TDOR", 23031, "Original release"},
        {"TORY", 23031, "Original release"},
        {"TCMP", 23032, "Compilation"},
        {"UFID", 23033, "Unique file id"},
        {"PCNT", 23034, "Play counter"},
        {"GEOB", 23035, "Object"},
        {"SYLT", 23036, "Synchronised lyrics"},
        {"POPM", 23005, "Rating"},
        {"APIC", 20850, "Picture"},
    };
    // TDOR and TORY share one message, so both read the same. An id that is not in the table is
    // shown as it is.
    for (const Name& n : names)
        if (id == n.id)
            return Get_Message(n.number, QString::fromUtf8(n.english));
    return QString::fromLatin1(id);
}

QString stars(const QString& value)
{
    // Text that is not a number counts as 0. The clamp keeps both repeat counts between 0 and 5:
    // "4" gives four full stars and one empty, "7" gives five full ones.
    const int n = std::clamp(value.toInt(), 0, 5);
    return QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606));
}

} // namespace

QString frameNameText(const FrameKey& key)
{
    const QString description = key.description;
    // A language of zero bytes becomes empty here, so the name gets no parentheses.
    const QString language = QString::fromLatin1(key.language).remove(QChar(0));
    // Adds only the parts that are there: "Lyrics", "eng" and "live" give "Lyrics (eng): live";
    // without a language it is "Lyrics: live".
    const auto withLanguage = [&](const QString& name) {
        QString text = language.isEmpty() ? name : name + QStringLiteral(" (") + language + u')';
        if (!description.isEmpty())
            text += QStringLiteral(": ") + description;
        return text;
    };
    if (key.id == "COMM")
        return withLanguage(fieldName(TagField::Comment));
    if (key.id == "USLT")
        return withLanguage(Get_Message(23001, QStringLiteral("Lyrics")));
    if (key.id == "TXXX")
        return Get_Message(23003, QStringLiteral("User text: %1")).arg(description);
    if (key.id == "WXXX")
        return Get_Message(23004, QStringLiteral("Link: %1")).arg(description);
    // Asked before ownName, whose table lacks these ids and would give the bare "TIT2" for a
    // title.
    if (const std::optional<TagField> field = fieldOfFrame(key.id))
        return fieldName(*field);
    const QString name = ownName(key.id);
    // Several ratings can stand in one tag, told apart by the description, so it is shown with the
    // name.
    return key.id == "POPM" && !description.isEmpty() ? name + QStringLiteral(" (") + description + u')' : name;
}

QString frameValueText(const ListedTagFrame& frame)
{
    // Comes first, as a frame that cannot be edited is described by its size alone, whatever its
    // value holds.
    if (!frame.editable())
        return Get_Message(23054, QStringLiteral("%1 bytes")).arg(frame.size);
    if (frame.kind == FrameKind::Rating)
        return stars(frame.value);
    // Line breaks plus one, so "a\nb" is 2 lines, and a text ending in a break counts the empty
    // line after it.
    const qsizetype lines = frame.value.count(u'\n') + 1;
    if (lines > 1)
        return Get_Message(23053, QStringLiteral("%1 lines")).arg(lines);
    return frame.value;
}

QString frameChangeText(const FrameChange& change)
{
    const FrameKind kind = frameKindOf(change.edit.key.id);
    const auto shown = [kind](const QString& value) {
        ListedTagFrame f;
        f.kind = kind;
        f.value = value;
        const QString text = frameValueText(f);
        return text.isEmpty() ? QStringLiteral("\u2013") : text;
    };
    // An edit without a value removes the frame; one with an empty value shows a dash instead.
    const QString after = change.edit.value ? shown(*change.edit.value) : Get_Message(20857, QStringLiteral("removed"));
    // Bytes have no value to show: only that they go.
    if (kind == FrameKind::Binary)
        return frameNameText(change.edit.key) + QStringLiteral(" \u2192 ") + after;
    // A frame the edit adds has no old value and starts from a dash: "Lyrics (eng): – → 14 lines".
    const QString before = change.existed ? shown(change.before) : QStringLiteral("\u2013");
    return frameNameText(change.edit.key) + QStringLiteral(": ") + before + QStringLiteral(" \u2192 ") + after;
}

QString wholeTagRemovedText()
{
    return Get_Message(23072, QStringLiteral("Whole tag (ID3v2 and ID3v1)")) + QStringLiteral(" \u2192 ")
        + Get_Message(20857, QStringLiteral("removed"));
}
