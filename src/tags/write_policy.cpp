/*
 * Turns a WritePolicy into three settings values and back. Saving maps each enum value to a fixed
 * word. Loading trims and lower-cases the stored text and compares it with the same words;
 * anything else leaves the struct's default standing. The words on both sides must stay in step:
 * one changed only where it is saved would load as AsFile.
 */
#include "tags/write_policy.h"

#include "common/settings_store.h"

namespace {

const QString Section = QStringLiteral("UserDef");
const QString Id3v2Key = QStringLiteral("TagV2Version");
const QString Id3v1Key = QStringLiteral("TagV1Block");
const QString KeepTimeKey = QStringLiteral("TagKeepFileTime");

// Stored as words, so that the file reads plainly and a value added later cannot be
// mistaken for an old one.
QString id3v2Text(WritePolicy::Id3v2 v)
{
    switch (v) {
    case WritePolicy::Id3v2::Always23: return QStringLiteral("2.3");
    case WritePolicy::Id3v2::Always24: return QStringLiteral("2.4");
    case WritePolicy::Id3v2::AsFile: break;
    }
    // Loading has no test for "file": it matches neither version, so the default AsFile stays.
    return QStringLiteral("file");
}

QString id3v1Text(WritePolicy::Id3v1 v)
{
    switch (v) {
    case WritePolicy::Id3v1::Always: return QStringLiteral("always");
    case WritePolicy::Id3v1::Never: return QStringLiteral("never");
    case WritePolicy::Id3v1::AsFile: break;
    }
    return QStringLiteral("file");
}

} // namespace

WritePolicy loadWritePolicy()
{
    // The values are read by position below, so this key order and the indexes 0, 1 and 2 belong
    // together.
    const QStringList v = Get_Settings(Section, {{Id3v2Key, QString()}, {Id3v1Key, QString()}, {KeepTimeKey, QString()}});
    WritePolicy p;
    const QString v2 = v.value(0).trimmed().toLower();
    if (v2 == u"2.3")
        p.id3v2 = WritePolicy::Id3v2::Always23;
    else if (v2 == u"2.4")
        p.id3v2 = WritePolicy::Id3v2::Always24;
    const QString v1 = v.value(1).trimmed().toLower();
    if (v1 == u"always")
        p.id3v1 = WritePolicy::Id3v1::Always;
    else if (v1 == u"never")
        p.id3v1 = WritePolicy::Id3v1::Never;
    // Text that parses as no boolean, such as an empty value, gives false.
    p.keepModificationTime = parseSettingBool(v.value(2)).value_or(false);
    return p;
}

void saveWritePolicy(const WritePolicy& policy)
{
    Save_Settings(Section, {{Id3v2Key, id3v2Text(policy.id3v2)},
                            {Id3v1Key, id3v1Text(policy.id3v1)},
                            {KeepTimeKey, settingText(policy.keepModificationTime)}});
}
