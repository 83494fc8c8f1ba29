// Times the CSV export and the file search on one tree, side by side with `vardel-cli tags`
// on the same tree in the same run (warm cache):
//   - vardel-cli tags ROOT                      (the reference)
//   - vardel-cli export --recursive -o F ROOT   (the export, as the window runs it)
//   - the search with a tag criterion           (in process, every file's tag read)
//   - the search by name alone in the Search window, rows filled (no file opened)
// and the longest stretch without letting events run during the in-process export and
// searches. Usage: export_search_bench [FILE_COUNT] [ROUNDS]   (defaults 10000 3)
#include "export/csv_export_run.h"
#include "export/csv_output_file.h"
#include "search/search_run.h"
#include "search/ui/search_window.h"
#include "support/fake_platform.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

using namespace mp3fixture;

namespace {

bool buildTree(const QString& root, int count)
{
    if (!QDir().mkpath(root))
        return false;
    QList<QByteArray> kinds;
    const QList<Audio::Kind> audioKinds = {Audio::Kind::Cbr, Audio::Kind::VbrWithXing, Audio::Kind::VbrWithoutHeader,
                                           Audio::Kind::Cbr};
    QRandomGenerator random(11);
    for (int i = 0; i < 24; ++i) {
        Audio audio;
        audio.kind = audioKinds.at(i % audioKinds.size());
        audio.frames = 150 + random.bounded(200);
        audio.lameHeader = audio.kind == Audio::Kind::VbrWithXing;
        const QString path = root + QStringLiteral("/template.mp3");
        if (!writeMp3(path, Tags{QStringLiteral("Song %1").arg(i), QStringLiteral("Artist %1").arg(i % 7),
                                 QStringLiteral("Album"), QString::number(1960 + i), QStringLiteral("note"),
                                 QStringLiteral("Rock"), i + 1},
                      audio))
            return false;
        kinds.append(readFile(path));
        QFile::remove(path);
    }
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/f%2").arg(root).arg(i % 100);
        if (i < 100 && !QDir().mkpath(folder))
            return false;
        if (!writeFile(QStringLiteral("%1/t%2.mp3").arg(folder).arg(i), kinds.at(i % kinds.size())))
            return false;
    }
    return true;
}

double runCli(const QStringList& arguments)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli", arguments);
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e6;
}

struct GapMeter {
    QElapsedTimer since;
    qint64 longest = 0;
    void start() { since.start(); longest = 0; }
    void tick()
    {
        longest = std::max(longest, since.elapsed());
        since.restart();
        QCoreApplication::processEvents();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The Search window is only driven, never looked at: the bench runs on a machine
    // without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    TestEnvironment env;
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/tree");
    if (!buildTree(root, count)) {
        std::fprintf(stderr, "could not build the tree\n");
        return 1;
    }
    const QString out = dir.path() + QStringLiteral("/out.csv");
    std::printf("%d files in 100 folders, %d rounds, warm cache (best of the rounds)\n", count, rounds);
    runCli({QStringLiteral("tags"), root}); // warms the cache

    double tags = 1e18, exportCli = 1e18, tagSearch = 1e18, nameSearch = 1e18;
    qint64 exportGap = 0, searchGap = 0;
    int tagFound = 0, nameFound = 0;
    FakePlatform fake;
    frmFileSearch window(fake.platform, root);
    window.show();
    for (int r = 0; r < rounds; ++r) {
        tags = std::min(tags, runCli({QStringLiteral("tags"), root}));
        exportCli = std::min(exportCli, runCli({QStringLiteral("export"), QStringLiteral("--recursive"),
                                                QStringLiteral("-o"), out, root}));

        SearchRequest request;
        request.lookIn = root;
        request.filePattern = QStringLiteral("*.*");
        request.tagFilter = true;
        request.criteria.year = QStringLiteral("197");
        GapMeter gaps;
        SearchHooks hooks;
        hooks.letEventsRun = [&] { gaps.tick(); };
        int kept = 0;
        hooks.fileKept = [&](int, const clsFile&) { ++kept; };
        QElapsedTimer t;
        gaps.start();
        t.start();
        runSearch(request, hooks);
        tagSearch = std::min(tagSearch, t.nsecsElapsed() / 1e6);
        searchGap = std::max(searchGap, gaps.longest);
        tagFound = kept;

        CsvOutputFile file;
        file.open(out, false);
        ExportRequest exportRequest;
        exportRequest.currentFolder = root;
        exportRequest.captions = ExportCaptions::english();
        ExportHooks exportHooks;
        GapMeter exportGaps;
        exportHooks.letEventsRun = [&] { exportGaps.tick(); };
        exportGaps.start();
        runCsvExport(file, exportRequest, exportHooks);
        exportGap = std::max(exportGap, exportGaps.longest);

        window.CboURL->setEditText(root);
        window.txtFileSpec->setText(QStringLiteral("*.mp3"));
        t.restart();
        window.cmdSearch->click();
        nameSearch = std::min(nameSearch, t.nsecsElapsed() / 1e6);
        nameFound = window.listFiles->topLevelItemCount();
    }
    std::printf("vardel-cli tags                 %9.1f ms\n", tags);
    std::printf("vardel-cli export --recursive   %9.1f ms  (%.2fx tags)\n", exportCli, exportCli / tags);
    std::printf("search, year criterion          %9.1f ms  (%.2fx tags), %d found\n", tagSearch, tagSearch / tags,
                tagFound);
    std::printf("search by name, window rows     %9.1f ms, %d rows\n", nameSearch, nameFound);
    std::printf("longest stretch without events: export %lld ms, tag search %lld ms\n", qlonglong(exportGap),
                qlonglong(searchGap));
    return 0;
}
