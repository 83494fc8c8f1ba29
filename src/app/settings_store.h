#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Per-user preferences: text values by section and key under the application name
// "Vardel" (an INI file in the user's configuration folder). Every failure is silent:
// a read gives the default, a write is skipped.
QString Get_Setting(const QString& section, const QString& key, const QString& defaultValue = {});
void Save_Setting(const QString& section, const QString& key, const QString& value);
// Several values of one section written together: one write of the file.
void Save_Settings(const QString& section, const QList<QPair<QString, QString>>& keysAndValues);
void Delete_Setting(const QString& section, const QString& key);

// True/false values: "True"/"False" in any letter case, or a number (0 is false).
// Integers: decimal digits. Text that does not convert counts as missing.
std::optional<bool> parseSettingBool(const QString& text);
std::optional<int> parseSettingInt(const QString& text);
bool Get_Setting_Bool(const QString& section, const QString& key, bool defaultValue);
int Get_Setting_Int(const QString& section, const QString& key, int defaultValue);
inline QString settingText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
inline QString checkText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

// The file the store lives in (for messages and tests).
QString settingsFilePath();
