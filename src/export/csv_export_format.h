#pragma once

#include <QString>
#include <QStringList>

// The columns the Export window offers, besides the file name, which is always written.
struct ExportColumns {
    bool path = true;
    bool artist = true;
    bool title = true;
    bool album = true;
    bool year = true;
    bool track = true;
    bool genre = true;
    bool comment = true;
    bool bitrate = true;   // two columns: bit rate and sampling frequency
    bool duration = true;
    bool length = true;

    static ExportColumns none() { return {false, false, false, false, false, false, false, false, false, false, false}; }
};

// The captions of the check boxes, which name the columns in the header line.
struct ExportCaptions {
    QString path, artist, title, album, year, track, genre, comment, duration, length;
    // The English captions.
    static ExportCaptions english();
};

// What one file contributes to its row. Values that could not be read stay empty (numbers
// absent), and the row still has every column of the header.
struct ExportFileValues {
    QString folder;  // with its trailing "/"
    QString name;
    bool tagRead = false;
    QString artist, title, album, year, genre, comment, track;
    int bitrateKbps = 0;
    int frequencyHz = 0;
    double durationMs = 0; // 0 or less: unknown
    qint64 length = 0;
};

// "m' ss" with the seconds never 0 (3 min 0.2 s reads 3' 01); one space when unknown.
QString exportDurationText(double ms);

// A field as written: commas become blanks where the column asks for it, every Empty-field
// marker goes, and a field that still holds a comma, a double quote or a line break is
// quoted as RFC 4180 says, so that no value can move the columns of its row.
QString exportTextField(const QString& value, bool commasToBlanks);

// The header line and a file's row, without the line end.
QString exportHeaderLine(const ExportColumns& columns, const ExportCaptions& captions);
QString exportRow(const ExportColumns& columns, const ExportFileValues& values);

// The four lines at the head of each export: comma and folder, a blank line, the header,
// a blank line.
QStringList exportHeadLines(const QString& currentFolder, const QString& headerLine);

// The file the export proposes: the listed folder's last name component + ".csv", in that
// folder ("/music/Rock" gives "/music/Rock/Rock.csv"; the root gives "/root.csv").
QString proposedExportFile(const QString& currentFolder);
