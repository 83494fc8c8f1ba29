/*
 * Pins down the text of the CSV export: the duration format, a file's row, the header, the lines
 * at the top and the proposed file name. The tables feed plain values to the export functions and
 * compare the results letter for letter, so no audio file is read or written. Most row cases copy
 * sample() and change a few values, which keeps the expected lines easy to compare. Column choice
 * and file values are separate inputs, and the file name is written even when no column is chosen.
 */
#include "export/csv_export_format.h"
#include "tags/tag_component.h"

#include <QTest>

// Lets these types travel through the test tables, which store their cells by meta type. The macro
// has to stand outside any namespace and before the first addColumn() or QFETCH that uses the
// type.
Q_DECLARE_METATYPE(ExportColumns)
Q_DECLARE_METATYPE(ExportFileValues)
Q_DECLARE_METATYPE(ExportCaptions)

class CsvExportFormatTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void durationText_data();
    void durationText();
    void row_data();
    void row();
    void header_data();
    void header();
    void headLinesQuoteAFolderWithAComma();
    void proposedFile_data();
    void proposedFile();
};

// The rows fix one rule: minutes and seconds are cut, not rounded, and a rest of 0 seconds is
// written as 01. So 225400 ms gives 45.4 s and reads 45, while 180200 ms leaves 0.2 s after 3
// minutes, is cut to 0 and reads 01.
void CsvExportFormatTest::durationText_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("2 min 5 s") << 125000.0 << "2' 05";
    QTest::newRow("3 min 0.2 s reads one second") << 180200.0 << "3' 01";
    QTest::newRow("3 min 45.4 s") << 225400.0 << "3' 45";
    // 4000 s are 66 * 60 + 40; the minutes run on past 60.
    QTest::newRow("66 min 40 s, no hours") << 4000000.0 << "66' 40";
    QTest::newRow("59.999 s") << 59999.0 << "0' 59";
    QTest::newRow("exactly 1 min") << 60000.0 << "1' 01";
    QTest::newRow("half a second") << 500.0 << "0' 01";
    QTest::newRow("10 s, no leading zero") << 10000.0 << "0' 10";
    // Zero and negative lengths give one blank, not an empty text; the row tests expect the same
    // blank in the duration field.
    QTest::newRow("unknown") << 0.0 << " ";
    QTest::newRow("negative") << -5.0 << " ";
}

void CsvExportFormatTest::durationText()
{
    QFETCH(double, ms);
    QFETCH(QString, text);
    QCOMPARE(exportDurationText(ms), text);
}

namespace {
// A readable file whose values all differ, so two columns that changed places would show in the
// expected row.
ExportFileValues sample()
{
    ExportFileValues v;
    v.folder = QStringLiteral("/music/Rock/");
    v.name = QStringLiteral("a.mp3");
    v.tagRead = true;
    v.artist = QStringLiteral("Art");
    v.title = QStringLiteral("Tit");
    v.album = QStringLiteral("Alb");
    v.year = QStringLiteral("1999");
    v.genre = QStringLiteral("Rock");
    v.comment = QStringLiteral("Com");
    v.track = QStringLiteral("7");
    v.bitrateKbps = 128;
    v.frequencyHz = 44100;
    v.durationMs = 125000;
    v.length = 4096;
    return v;
}
} // namespace

void CsvExportFormatTest::row_data()
{
    QTest::addColumn<ExportColumns>("columns");
    QTest::addColumn<ExportFileValues>("values");
    QTest::addColumn<QString>("row");

    // A default ExportColumns has every column switched on; none() is the opposite and leaves just
    // the file name.
    const ExportColumns all;
    const QString marker(EmptyFieldMarker);
    QTest::newRow("every column") << all << sample()
                                  << "/music/Rock/,a.mp3,Art,Tit,Alb,1999,7,Rock,Com,128,44100,2' 05,4096";
    QTest::newRow("file name only") << ExportColumns::none() << sample() << "a.mp3";

    // Each comma becomes one blank and the blank after it stays, so "Me, Myself" gets two blanks.
    // With the commas gone these fields need no quotes.
    ExportFileValues commas = sample();
    commas.folder = QStringLiteral("/m, x/");
    commas.name = QStringLiteral("Me, Myself.mp3");
    commas.title = QStringLiteral("Hello, World");
    commas.artist = QStringLiteral("A,B");
    commas.album = QStringLiteral(",");
    commas.comment = QStringLiteral("c,");
    QTest::newRow("commas become blanks in names and texts")
        << all << commas << "/m  x/,Me  Myself.mp3,A B,Hello  World, ,1999,7,Rock,c ,128,44100,2' 05,4096";

    ExportFileValues kept = sample();
    kept.year = QStringLiteral("1999,2000");
    kept.genre = QStringLiteral("Rock, Pop");
    ExportColumns yearGenre = ExportColumns::none();
    yearGenre.year = yearGenre.genre = true;
    QTest::newRow("year and genre keep their commas, quoted")
        << yearGenre << kept << "a.mp3,\"1999,2000\",\"Rock, Pop\"";

    // Quotes inside a field are doubled, and a line break stays as it is within the quotes, be it
    // \r\n or a lone \n. The row also shows that the column order is fixed: the artist comes first
    // although it is set last here.
    ExportFileValues quotes = sample();
    quotes.title = QStringLiteral("Say \"hi\"");
    quotes.comment = QStringLiteral("line\r\nbreak");
    quotes.artist = QStringLiteral("lf\nonly");
    ExportColumns texts = ExportColumns::none();
    texts.title = texts.comment = texts.artist = true;
    QTest::newRow("quotes and line breaks are quoted")
        << texts << quotes << "a.mp3,\"lf\nonly\",\"Say \"\"hi\"\"\",\"line\r\nbreak\"";

    ExportFileValues marked = sample();
    marked.title = marker;
    // The marker is cut out of the middle of a text too, giving "AB". A field that holds nothing
    // else becomes empty but keeps its comma, so later columns do not shift.
    marked.artist = QStringLiteral("A") + marker + QStringLiteral("B");
    marked.year = marker;
    QTest::newRow("every Empty-field marker goes")
        << all << marked << "/music/Rock/,a.mp3,AB,,Alb,,7,Rock,Com,128,44100,2' 05,4096";

    ExportFileValues unread = sample();
    // The sample still holds artist, bitrate and the rest; the flag alone must keep them out.
    // Folder, name and length do not depend on the tag and are still written, and the duration
    // turns into its blank.
    unread.tagRead = false;
    QTest::newRow("unreadable tag: empty fields, every column kept")
        << all << unread << "/music/Rock/,a.mp3,,,,,,,,,, ,4096";

    ExportFileValues unknown = sample();
    unknown.durationMs = 0;
    // Track 0 is a value and is written as such, unlike a duration of 0, which means unknown.
    unknown.track = QStringLiteral("0");
    ExportColumns durTrack = ExportColumns::none();
    durTrack.duration = durTrack.track = true;
    QTest::newRow("unknown duration is one blank; track 0 is written")
        << durTrack << unknown << "a.mp3,0, ";

    ExportFileValues big = sample();
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    big.track = QStringLiteral("70000");
    ExportColumns track = ExportColumns::none();
    track.track = true;
    QTest::newRow("track as a 16-bit number") << track << big << "a.mp3,4464";
}

void CsvExportFormatTest::row()
{
    QFETCH(ExportColumns, columns);
    QFETCH(ExportFileValues, values);
    QFETCH(QString, row);
    QCOMPARE(exportRow(columns, values), row);
}

void CsvExportFormatTest::header_data()
{
    QTest::addColumn<ExportColumns>("columns");
    QTest::addColumn<ExportCaptions>("captions");
    QTest::addColumn<QString>("line");
    QTest::newRow("all, English")
        << ExportColumns{} << ExportCaptions::english()
        << "Folder,File,Artist,Title,Album,Year,Track,Genre,Description,Bitrate,Frequency,Duration,File Lenght";
    QTest::newRow("none") << ExportColumns::none() << ExportCaptions::english() << "File";
    ExportCaptions italian = ExportCaptions::english();
    italian.path = QStringLiteral("Cartella");
    italian.length = QStringLiteral("Lunghezza, byte");
    ExportColumns some = ExportColumns::none();
    // One switch, bitrate, brings both the Bitrate and the Frequency column. The file column
    // appears without being asked for.
    some.path = some.bitrate = some.length = true;
    QTest::newRow("captions as given; a caption with a comma is quoted")
        << some << italian << "Cartella,File,Bitrate,Frequency,\"Lunghezza, byte\"";
}

void CsvExportFormatTest::header()
{
    QFETCH(ExportColumns, columns);
    QFETCH(ExportCaptions, captions);
    QFETCH(QString, line);
    QCOMPARE(exportHeaderLine(columns, captions), line);
}

void CsvExportFormatTest::headLinesQuoteAFolderWithAComma()
{
    // The folder stands in the second field, after an empty first one. The spacer lines hold one
    // blank each and are not empty.
    QCOMPARE(exportHeadLines(QStringLiteral("/music/Rock"), QStringLiteral("File")),
             (QStringList{",/music/Rock", " ", "File", " "}));
    // A comma in the folder is kept and quoted here, whereas exportRow() turns it into a blank.
    QCOMPARE(exportHeadLines(QStringLiteral("/a,b"), QStringLiteral("File")).first(), QStringLiteral(",\"/a,b\""));
}

void CsvExportFormatTest::proposedFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("folder") << "/music/Rock" << "/music/Rock/Rock.csv";
    // The root has no last folder name to use, so "root" stands in, and the path must not start
    // with two slashes.
    QTest::newRow("root") << "/" << "/root.csv";
    // The dot in the folder name is no extension; cutting there would give "Best of.csv".
    QTest::newRow("blanks and dots") << "/m/Best of. 2" << "/m/Best of. 2/Best of. 2.csv";
}

void CsvExportFormatTest::proposedFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QCOMPARE(proposedExportFile(folder), file);
}

QTEST_GUILESS_MAIN(CsvExportFormatTest)
#include "csv_export_format_test.moc"
