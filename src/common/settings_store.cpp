#include "common/settings_store.h"

#include "platform/native_path.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace {
QSettings store()
{
    // On Linux the native format is an INI file: ~/.config/Vardel/Vardel.conf.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vardel"),
                     QStringLiteral("Vardel"));
}

QString keyPath(const QString& section, const QString& key) { return section + u'/' + key; }
} // namespace

namespace {
QString valueIn(const QSettings& s, const QString& path, const QString& defaultValue)
{
    if (s.status() != QSettings::NoError)
        return defaultValue;
    const QVariant v = s.value(path);
    if (!v.isValid())
        return defaultValue;
    if (v.userType() == QMetaType::QByteArray)
        return pathFromNative(v.toByteArray());
    // An unquoted value with commas, edited by hand, comes back as a list.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}
} // namespace

QString Get_Setting(const QString& section, const QString& key, const QString& defaultValue)
{
    const QSettings s = store();
    return valueIn(s, keyPath(section, key), defaultValue);
}

QStringList Get_Settings(const QString& section, const QList<std::pair<QString, QString>>& keys)
{
    const QSettings s = store();
    QStringList values;
    values.reserve(keys.size());
    for (const auto& [key, defaultValue] : keys)
        values.append(valueIn(s, keyPath(section, key), defaultValue));
    return values;
}

// Every write of the store replaces the whole file and waits for the disk, and runs over
// many files save the same values for every file: a value that is already stored (as the
// same text) is not written again.
namespace {
// A folder whose name is not UTF-8 holds bytes that no text of the settings file can
// carry: it is stored as those bytes, which the file keeps escaped ("@ByteArray(caf\xe9)"),
// and read back to the same path.
QVariant storedForm(const QString& value)
{
    return hasRawBytes(value) ? QVariant(nativePath(value)) : QVariant(value);
}

bool holds(const QSettings& s, const QString& path, const QString& value)
{
    const QVariant v = s.value(path);
    const QVariant stored = storedForm(value);
    return v.isValid() && v.userType() == stored.userType() && v == stored;
}
} // namespace

void Save_Setting(const QString& section, const QString& key, const QString& value)
{
    Save_Settings(section, {{key, value}});
}

void Save_Settings(const QString& section, const QList<std::pair<QString, QString>>& values,
                   const QStringList& removed)
{
    QSettings s = store();
    bool changed = false;
    for (const auto& [key, value] : values) {
        const QString path = keyPath(section, key);
        if (holds(s, path, value))
            continue;
        s.setValue(path, storedForm(value));
        changed = true;
    }
    for (const QString& key : removed) {
        const QString path = keyPath(section, key);
        if (!s.contains(path))
            continue;
        s.remove(path);
        changed = true;
    }
    if (changed)
        s.sync();
}

void Delete_Setting(const QString& section, const QString& key)
{
    Save_Settings(section, {}, {key});
}

std::optional<bool> parseSettingBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (number.match(t).hasMatch())
        return t.toDouble() != 0.0;
    return std::nullopt;
}

std::optional<int> parseSettingInt(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = t.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool Get_Setting_Bool(const QString& section, const QString& key, bool defaultValue)
{
    return parseSettingBool(Get_Setting(section, key)).value_or(defaultValue);
}

int Get_Setting_Int(const QString& section, const QString& key, int defaultValue)
{
    return parseSettingInt(Get_Setting(section, key)).value_or(defaultValue);
}

QString settingsFilePath() { return store().fileName(); }
