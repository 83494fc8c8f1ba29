#pragma once

#include <QString>

// Qt's own texts (message-box buttons, file and folder pickers, the menus of text boxes)
// follow the program's language: Qt's Italian translations for "IT", Qt's English
// otherwise. Returns whether the texts of that language are in use.
bool followQtLanguage(const QString& languageCode);
