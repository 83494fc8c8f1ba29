#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// The message catalogue PRMSG: an INI-style text file with one section per language
// ("[msgEN]", "[msgIT]"), entries "number=text" and ";" comment lines.
class MessageCatalogue {
public:
    static constexpr int MaxTextLength = 299;

    static MessageCatalogue parse(const QByteArray& utf8Text);
    static MessageCatalogue load(const QString& path); // a missing file gives an empty catalogue

    // The raw entry text, trimmed and unquoted, or nothing. Section and key ignore case;
    // the first entry of a key wins.
    std::optional<QString> find(const QString& section, const QString& key) const;

private:
    QHash<QString, QHash<QString, QString>> sections_; // lower-case names
};

// The text of `number` in `section` of `catalogue`, cut to 299 characters, or the
// built-in default with its trailing blanks removed.
QString lookupMessage(const MessageCatalogue& catalogue, const QString& section, int number,
                      const QString& defaultText);

// The text of `number` in the current language (the program state's MessageFile and
// MessageSection). Never fails.
QString Get_Message(int number, const QString& defaultText);

// "msg" + code held as exactly five characters.
QString messageSectionFor(const QString& languageCode);
