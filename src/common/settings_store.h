#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Per-user preferences: text values by section and key under the application name
// "Vardel" (an INI file in the user's configuration folder). Every failure is silent:
// a read gives the default, a write is skipped.
QString Get_Setting(const QString& section, const QString& key, const QString& defaultValue = {});
// Several keys of one section (key and default) read in one opening of the store: the
// values in the order of `keys`, each as Get_Setting would give it.
QStringList Get_Settings(const QString& section, const QList<std::pair<QString, QString>>& keys);
void Save_Setting(const QString& section, const QString& key, const QString& value);
void Delete_Setting(const QString& section, const QString& key);
// Several keys of one section set (`values`, key and text) and removed (`removed`) with one
// write of the store, as Save_Setting and Delete_Setting would one by one: every write
// replaces the whole file and waits for the disk.
void Save_Settings(const QString& section, const QList<std::pair<QString, QString>>& values,
                   const QStringList& removed = {});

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
