// A folder's names come out in name order wherever a folder is walked: the files the
// list shows on a first visit, the export's rows, the search's results and the folder
// list, numbers by value and letter case ignored, never in the file system's order.
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/folder_order.h"
#include "browse/folder_scan.h"
#include "browse/ui/folder_list_box.h"
#include "export/csv_export_run.h"
#include "export/csv_output_file.h"
#include "search/search_run.h"
#include "support/main_window_harness.h"

#include <QDir>
#include <QFile>
#include <QTest>

class FolderOrderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesInFolderOrder_data();
    void namesInFolderOrder();
    void everyWalkListsInNameOrder();
    void firstVisitAndFolderListInNameOrder();
};

namespace {
// Made in an order that is neither the sorted one nor its reverse, so that neither the
// order of creation nor its reverse can pass for name order.
const QStringList madeFiles{"track 2.mp3", "Track 1.mp3", "track 10.mp3", "b.mp3", "track 02b.mp3"};
const QStringList sortedFiles{"b.mp3", "Track 1.mp3", "track 2.mp3", "track 02b.mp3", "track 10.mp3"};
const QStringList madeFolders{"CD 2", "cd 10", "CD 1"};
const QStringList sortedFolders{"CD 1", "CD 2", "cd 10"};

void makeTree(const QString& root)
{
    for (const QString& folder : madeFolders)
        MainWindowHarness::makeFiles(root + "/" + folder, madeFiles);
    MainWindowHarness::makeFiles(root, madeFiles);
}

// The names a walk of the tree at `root` must give, in order: each subfolder's files
// before the folder's own.
QStringList walkOrder(const QString& root)
{
    QStringList paths;
    for (const QString& folder : sortedFolders)
        for (const QString& name : sortedFiles)
            paths << root + "/" + folder + "/" + name;
    for (const QString& name : sortedFiles)
        paths << root + "/" + name;
    return paths;
}
} // namespace

void FolderOrderTest::namesInFolderOrder_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const QByteArray name = locale.name().toLatin1();
        QTest::addRow("%s: numbers by value", name.constData())
            << locale << QStringList{"track 10", "track 9", "track 100", "track 1"}
            << QStringList{"track 1", "track 9", "track 10", "track 100"};
        QTest::addRow("%s: letter case ignored", name.constData())
            << locale << QStringList{"b", "A", "a", "B"} << QStringList{"A", "a", "B", "b"};
        QTest::addRow("%s: leading zeros", name.constData())
            << locale << QStringList{"10", "007", "8", "07"} << QStringList{"007", "07", "8", "10"};
        QTest::addRow("%s: digits against letters", name.constData())
            << locale << QStringList{"a1b", "a10", "a2", "ab"} << QStringList{"a1b", "a2", "a10", "ab"};
    }
}

void FolderOrderTest::namesInFolderOrder()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QLocale::setDefault(locale);
    sortInFolderOrder(names);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(names, expected);
}

void FolderOrderTest::everyWalkListsInNameOrder()
{
    TestEnvironment env;
    const QString root = env.scratch() + "/tree";
    makeTree(root);
    const QStringList expected = walkOrder(root);

    colFiles scan;
    scan.LoadFiles(root, QStringLiteral("*.mp3"), true, ScanHooks{});
    QStringList scanned;
    for (const clsFile& f : scan.items())
        scanned << f.sFilename;
    QCOMPARE(scanned, expected);

    // The export's rows.
    const QString csv = env.scratch() + "/out.csv";
    CsvOutputFile out;
    QVERIFY(out.open(csv, false));
    ExportRequest request;
    request.currentFolder = root;
    request.captions = ExportCaptions::english();
    runCsvExport(out, request);
    QVERIFY(out.close());
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QStringList rows;
    for (const QByteArray& line : written.readAll().split('\n'))
        if (line.contains(".mp3"))
            rows << QString::fromUtf8(line);
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString name = expected.at(i).section(u'/', -1);
        QVERIFY2(rows.at(i).contains(name), qPrintable(QString::number(i) + ": " + rows.at(i)));
    }

    // The search's results.
    SearchRequest search;
    search.lookIn = root;
    search.filePattern = QStringLiteral("*.mp3");
    QStringList found;
    SearchHooks hooks;
    hooks.fileKept = [&found](int, const clsFile& f) { found << f.sFilename; };
    runSearch(search, hooks);
    QCOMPARE(found, expected);
}

void FolderOrderTest::firstVisitAndFolderListInNameOrder()
{
    // Started on a path, the list is not sorted: it shows the folder as it was read.
    MainWindowHarness h;
    const QString root = h.env.scratch() + "/tree";
    makeTree(root);
    h.seedLanguage();
    QVERIFY(h.start(root + "/b.mp3"));
    QVERIFY(programState().SortCode.isEmpty());
    QCOMPARE(h.rows(), sortedFiles);
    QStringList folders;
    for (int row = 0; row < h.window->Dir1->count(); ++row)
        if (h.window->Dir1->entryDepth(row) > h.window->Dir1->entryDepth(h.window->Dir1->highlightedIndex()))
            folders << h.window->Dir1->entryPath(row).section(u'/', -1);
    QCOMPARE(folders, sortedFolders);
}

QTEST_MAIN(FolderOrderTest)
#include "folder_order_test.moc"
