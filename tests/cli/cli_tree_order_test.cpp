#include "browse/folder_scan.h"
#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QTest>

#include <algorithm>

using namespace mp3fixture;

// `tags` and `export` on a tree of more files than the reader holds at once, over many
// folders, where some files take far longer to read than their neighbours (a large tag
// to skip, or a file that cannot be read): every line comes in the order of today's
// listing and carries its own file's values.
class CliTreeOrderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void tagsLinesInPathOrder();
    void exportRowsInListingOrder();

private:
    TestEnvironment env_;
    QString root_;
    QStringList files_;  // every .mp3 written
};

namespace {
// The title a file carries: its path below the tree, so that a line shows whose values it has.
QString titleOf(const QString& root, const QString& path) { return path.mid(root.size() + 1); }
} // namespace

void CliTreeOrderTest::initTestCase()
{
    root_ = QDir(env_.scratch()).filePath("tree");
    // "f00 x" sorts before "f00/" by path, after "f00" in a listing.
    QStringList folders;
    for (int f = 0; f < 24; ++f) {
        const QString name = QStringLiteral("f%1").arg(f, 2, 10, QChar(u'0'));
        folders << name << name + "/sub";
    }
    folders << "f00 x";
    Audio audio;
    audio.frames = 3;
    int n = 0;
    for (const QString& folder : std::as_const(folders)) {
        QVERIFY(QDir().mkpath(root_ + "/" + folder));
        for (int i = 0; i < 27; ++i, ++n) {
            const QString path = QStringLiteral("%1/%2/t%3.mp3").arg(root_, folder).arg(i, 3, 10, QChar(u'0'));
            // Every seventh file has a tag padded to 200 KiB: far slower to get past.
            const QByteArray tag = id3v2Tag({{"TIT2", textFrameBody(titleOf(root_, path))}}, 3,
                                            n % 7 == 3 ? 200 * 1024 : 0);
            QVERIFY(writeRaw(path, tag, audio));
            files_ << path;
        }
    }
    QVERIFY(files_.size() > 1300);
}

void CliTreeOrderTest::tagsLinesInPathOrder()
{
    const CliRun run = runCli({"tags", "--columns", "path,title", root_});
    QCOMPARE(run.status, 0);
    QStringList expected;
    QStringList sorted = files_;
    std::sort(sorted.begin(), sorted.end());
    for (const QString& path : std::as_const(sorted))
        expected << path + "," + titleOf(root_, path);
    QCOMPARE(run.lines.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(run.lines.at(i), expected.at(i));
}

void CliTreeOrderTest::exportRowsInListingOrder()
{
    const CliRun run = runCli({"export", "--recursive", "-o", "-", root_});
    QCOMPARE(run.status, 0);
    colFiles listing;
    listing.LoadFiles(root_, "*.mp3", true);
    QCOMPARE(listing.Count(), int(files_.size()));
    // The rows, with a blank line before each folder's first.
    QStringList expected;
    QString folder;
    for (const clsFile& f : listing.items()) {
        if (f.sPath != folder)
            expected << " ";
        folder = f.sPath;
        expected << f.sPath + "," + f.sNameAndExtension + ",," + titleOf(root_, f.sFilename);
    }
    // After the head lines (the tree, a blank, the header, a blank).
    QStringList rows = run.lines.mid(4);
    for (QString& row : rows) {
        row.remove(u'\r');
        if (row != " ")
            row = row.section(u',', 0, 3);
    }
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(rows.at(i), expected.at(i));
}

QTEST_GUILESS_MAIN(CliTreeOrderTest)
#include "cli_tree_order_test.moc"
