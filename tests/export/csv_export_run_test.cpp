// The export reads its files on several threads: its rows must be exactly those of a
// one-file-at-a-time read, in the scan's order, on a tree of real-world and crafted files
// spread over folders.
#include "browse/folder_scan.h"
#include "export/csv_export_run.h"
#include "export/csv_output_file.h"
#include "platform/native_path.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/read_tag.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace mp3fixture;

// Both tests run the real export into a scratch file and read the bytes back: the first compares
// them with a reference built by a plain loop, the second checks which files got a row.
class CsvExportRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsAreThoseOfAOneThreadRead();
    void onlyTheShownFilesWhenTheListIsFiltered();
};

namespace {

// The export as a loop that reads one file after the other on this thread.
QByteArray oneThreadExport(const ExportRequest& request)
{
    // The head counts as four lines here (folder, blank, captions, blank), and the separator test
    // in the loop below relies on that number.
    QStringList lines = exportHeadLines(shownPath(request.currentFolder),
                                        exportHeaderLine(request.columns, request.captions));
    colFiles scan;
    scan.LoadFiles(request.currentFolder, QStringLiteral("*.mp3"), request.subfolders, {});
    QString previous;
    for (const clsFile& f : scan.items()) {
        // A size of 4 means that no row was added yet, so the first file gets its separator
        // whatever its folder is. After that a separator comes only when the folder changes: two
        // files in f0 and one in f1 give blank, row, row, blank, row.
        if (lines.size() == 4 || f.sPath != previous)
            lines << QStringLiteral(" ");
        previous = f.sPath;
        ExportFileValues values;
        values.folder = shownPath(f.sPath);
        values.name = shownPath(f.sNameAndExtension);
        // The length comes from the scan and not from the tag read, so it is filled in for a file
        // whose tags cannot be read as well.
        values.length = f.scannedLength;
        TagInfo info;
        AudioFacts audio;
        values.tagRead = readTagInfo(f.sFilename, info, nullptr, &audio);
        // After a failed read the tag and audio values keep their defaults, but the row is still
        // added below.
        if (values.tagRead) {
            values.artist = info.artist;
            values.title = info.title;
            values.album = info.album;
            values.year = info.year;
            values.genre = info.genre;
            values.comment = info.comment;
            values.track = info.track;
            values.bitrateKbps = audio.bitrateKbps;
            values.frequencyHz = audio.frequencyHz;
            values.durationMs = info.duration;
        }
        lines << exportRow(request.columns, values);
    }
    QByteArray bytes;
    // The last line ends with CR LF too, so the bytes can be compared with the whole file.
    for (const QString& line : std::as_const(lines))
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

void CsvExportRunTest::rowsAreThoseOfAOneThreadRead()
{
    TestEnvironment env;
    const QString root = env.scratch() + "/tree";
    // The shared sample files, a few to a folder, with generated ones between them: files
    // quick and slow to read side by side, so that the threads finish out of order.
    int copied = 0;
    for (const QString& source : {QStringLiteral(VARDEL_CORPUS_DIR), QStringLiteral(VARDEL_CORPUS_DIR "/../hostile")}) {
        for (const QFileInfo& f : QDir(source).entryInfoList(QDir::Files, QDir::Name)) {
            // Seven sample files go to a folder: numbers 0 to 6 into f0, 7 to 13 into f1. The
            // count runs on from the first source folder into the second.
            const QString folder = QStringLiteral("%1/f%2/sub").arg(root).arg(copied / 7);
            QVERIFY(QDir().mkpath(folder));
            // The number in front keeps names apart when two samples share a base name, and the
            // fixed extension lets the scan's *.mp3 pattern match.
            QVERIFY(QFile::copy(f.filePath(), QStringLiteral("%1/%2 %3.mp3").arg(folder).arg(copied).arg(f.baseName())));
            if (copied % 5 == 0) {
                Audio audio;
                // Gives 50, 450 or 850 frames: sample 0 has 50, sample 5 has 850 and sample 10 has
                // 450.
                audio.frames = 50 + 400 * (copied % 3);
                audio.kind = copied % 2 ? Audio::Kind::VbrWithoutHeader : Audio::Kind::Cbr;
                QVERIFY(writeMp3(QStringLiteral("%1/%2 made.mp3").arg(folder).arg(copied),
                                 Tags{QStringLiteral("T\u00eftle %1").arg(copied), "Band", "Alb", "2001"}, audio));
            }
            ++copied;
        }
    }
    QVERIFY2(copied > 20, "the shared sample files are needed");

    ExportRequest request;
    request.currentFolder = root;
    request.captions = ExportCaptions::english();
    const QString out = env.scratch() + "/out.csv";
    CsvOutputFile file;
    QVERIFY(file.open(out, false));
    const ExportResult result = runCsvExport(file, request);
    QVERIFY(file.close());
    QCOMPARE(int(result.outcome), int(ExportResult::Outcome::Done));
    // Samples 0, 5, 10 and so on brought a generated file along, so there must be more rows than
    // copied samples.
    QVERIFY(result.rowsWritten > copied);
    const QByteArray expected = oneThreadExport(request);
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
}

void CsvExportRunTest::onlyTheShownFilesWhenTheListIsFiltered()
{
    TestEnvironment env;
    const QString root = env.scratch() + "/shown";
    QVERIFY(QDir().mkpath(root + "/sub"));
    for (const QString& name : {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3"),
                                QStringLiteral("sub/b.mp3")})
        QVERIFY(writeMp3(root + u'/' + name, Tags{"Song", "Band", "Alb", "2001"}));

    ExportRequest request;
    request.currentFolder = root;
    request.captions = ExportCaptions::english();
    // The names carry no folder, so sub/b.mp3 would match as well if the subfolder were read.
    request.shownNames = QSet<QString>{QStringLiteral("b.mp3"), QStringLiteral("c.mp3")};
    const QString out = env.scratch() + "/out.csv";
    CsvOutputFile file;
    QVERIFY(file.open(out, false));
    const ExportResult result = runCsvExport(file, request);
    QVERIFY(file.close());
    QCOMPARE(int(result.outcome), int(ExportResult::Outcome::Done));
    // The shown files of the listed folder alone: not a.mp3, not the subfolder's b.mp3.
    QCOMPARE(result.rowsWritten, 2);
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY(text.contains("b.mp3") && text.contains("c.mp3"));
    QVERIFY(!text.contains("a.mp3"));
    QCOMPARE(text.count("b.mp3"), 1);
}

QTEST_GUILESS_MAIN(CsvExportRunTest)
#include "csv_export_run_test.moc"
