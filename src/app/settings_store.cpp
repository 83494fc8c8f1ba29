/*
 * Reads and writes the user's preferences as text, and converts that text to booleans and
 * integers. Each call opens the store anew, so no QSettings object is shared between callers.
 * Writes end with sync(), which puts the change into the file before the call returns. The typed
 * readers fetch the text first and fall back to their default when it does not parse.
 */
#include "app/settings_store.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace {
// QSettings can be neither copied nor moved. Returning the temporary directly works because it is
// built in the caller's variable; a named local could not be returned.
QSettings store()
{
    // On Linux the native format is an INI file: ~/.config/Vardel/Vardel.conf.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vardel"),
                     QStringLiteral("Vardel"));
}

QString keyPath(const QString& section, const QString& key) { return section + u'/' + key; }
} // namespace

QString Get_Setting(const QString& section, const QString& key, const QString& defaultValue)
{
    const QSettings s = store();
    if (s.status() != QSettings::NoError)
        return defaultValue;
    const QVariant v = s.value(keyPath(section, key));
    if (!v.isValid())
        return defaultValue;
    // An unquoted value with commas, edited by hand, comes back as a list.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void Save_Setting(const QString& section, const QString& key, const QString& value)
{
    QSettings s = store();
    s.setValue(keyPath(section, key), value);
    s.sync();
}

void Save_Settings(const QString& section, const QList<QPair<QString, QString>>& keysAndValues)
{
    QSettings s = store();
    for (const auto& [key, value] : keysAndValues)
        s.setValue(keyPath(section, key), value);
    s.sync();
}

void Delete_Setting(const QString& section, const QString& key)
{
    QSettings s = store();
    s.remove(keyPath(section, key));
    s.sync();
}

std::optional<bool> parseSettingBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Takes "1", "-2." and ".5", but not "1e3" or "yes", which count as missing instead of false.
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
    // The pattern does not limit the length, so the range is checked here: "3000000000" is all
    // digits but does not fit an int and gives nullopt.
    bool ok = false;
    const int value = t.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool Get_Setting_Bool(const QString& section, const QString& key, bool defaultValue)
{
    // A missing key reads as empty text, which the parser rejects, so missing and unreadable
    // values both end at `defaultValue`.
    return parseSettingBool(Get_Setting(section, key)).value_or(defaultValue);
}

int Get_Setting_Int(const QString& section, const QString& key, int defaultValue)
{
    return parseSettingInt(Get_Setting(section, key)).value_or(defaultValue);
}

QString settingsFilePath() { return store().fileName(); }
