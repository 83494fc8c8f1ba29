#pragma once

#include "tags/tag_info.h"

#include <QString>
#include <functional>

// The texts of the information panel for the tag just read.
struct InfoPanelTexts {
    QString dim, date, title, year, track, artist, album, genre, comment, time;
    // Album artist, composer and disc, those the file has, on one line.
    QString more;
    // The tag's copyright mark after the panel's rule: the artist when one is known.
    QString copyrightMark;
};

using MessageLookup = std::function<QString(int number, const QString& defaultText)>;

InfoPanelTexts infoPanelTexts(const TagInfo& tag, const QString& sizeText, const QString& dateText,
                              const MessageLookup& message);

// "Time : 3' 07"" for a playing time in milliseconds; empty when it is 0.
QString playingTimeText(double durationMs, const QString& timeLabel);

// "12 Files - 3 Selected".
QString countText(int fileCount, int checkedCount, const QString& selectedWord,
                  const QString& filesWord = QStringLiteral("Files"));

// The extension of a file name as the program keeps it: its last four characters,
// upper case, cut after their dot (".MP3" gives "MP3").
QString fileExtensionField(const QString& fileName);
