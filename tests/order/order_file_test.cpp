/*
 * Checks that a list's row order survives being stored as a text file and applied again.
 * Salva_Ordine writes one name per line, and applyOrderFile rearranges loaded names by the line on
 * which each is found. Tests that touch the disk work in a temporary folder of their own, so they
 * can run in any order; the default locale is set once for all of them. Slots ending in _data fill
 * a table, and the slot of the same name runs once per row of it.
 */
#include "order/order_file.h"
#include "order/order_paths.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The marker text keeps a file that cannot be opened apart from an empty one, which reads as zero
// bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

// Opening with WriteOnly cuts an existing file to nothing first. The file is closed on return, so
// the code under test finds the bytes on disk.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Zero padding to six digits makes text order equal number order: 7 becomes 000007 and sorts
// before 000010.
QStringList numberedNames(int count, const QString& pattern)
{
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(pattern.arg(i, 6, 10, QLatin1Char('0')));
    return names;
}

} // namespace

class OrderFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void paths_data();
    void paths();
    void writesOneCrLfLinePerNameInUtf8();
    void roundTripKeepsAnyOrder();
    void apply_data();
    void apply();
    void onlyTheFirstRowCountRowsAreOrdered();
    void nothingToApply_data();
    void nothingToApply();
    void namesWithLineBreaksFollowTheListedOnes();
    void unwritableTargetIsReported();
    void failedWriteKeepsThePreviousFile();
    void moreRowsThanFiveDigitsCanNumber();
};

void OrderFileTest::initTestCase()
{
    // Fixed here so that anything depending on the default locale gives the same result on every
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void OrderFileTest::paths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain") << "/music/a" << "x.mp3" << "/music/a/x.mp3";
    QTest::newRow("root has no double slash") << "/" << "x.mp3" << "/x.mp3";
    QTest::newRow("trailing slash kept single") << "/music/" << "x.mp3" << "/music/x.mp3";
    // From here on the expected path is empty, which is how fileInFolder refuses a missing folder,
    // a missing name, or a name that would lead out of the folder.
    QTest::newRow("no folder") << "" << "x.mp3" << "";
    QTest::newRow("no name") << "/music" << "" << "";
    QTest::newRow("name climbing out") << "/music" << ".." << "";
    QTest::newRow("name with a slash") << "/music" << "../etc/x.mp3" << "";
}

void OrderFileTest::paths()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(fileInFolder(folder, name), path);
    // The order file's path must follow the same joining rules, so for the root folder it has a
    // single slash too.
    if (!folder.isEmpty())
        QCOMPARE(orderFilePath(folder), fileInFolder(folder, "vardel_x.txt"));
}

void OrderFileTest::writesOneCrLfLinePerNameInUtf8()
{
    QTemporaryDir dir;
    const QString file = orderFilePath(dir.path());
    // The old text is 45 bytes and the new list 29, so a write that did not replace the whole file
    // would leave a tail behind.
    QVERIFY(writeAll(file, "old content that is longer than the new one\r\n"));
    QVERIFY(Salva_Ordine(file, {"b.mp3", QStringLiteral("Città è.mp3"), "a.mp3"}));
    QCOMPARE(readAll(file), QByteArray("b.mp3\r\nCitt\xC3\xA0 \xC3\xA8.mp3\r\na.mp3\r\n"));

    // An empty list still has to leave a readable file of zero bytes; if the file were removed,
    // readAll would return its marker text.
    QVERIFY(Salva_Ordine(file, {}));
    QCOMPARE(readAll(file), QByteArray());
}

void OrderFileTest::roundTripKeepsAnyOrder()
{
    QTemporaryDir dir;
    const QString file = orderFilePath(dir.path());
    // Blanks at the start and inside a name, an upper-case letter and a non-ASCII one must all
    // come back unchanged for the lines to match their rows.
    const QStringList stored{"c.mp3", "A.mp3", QStringLiteral("ü.mp3"), "b.mp3", " x .mp3"};
    QVERIFY(Salva_Ordine(file, stored));
    // The folder is listed in another order; the stored one comes back.
    const QStringList loaded{" x .mp3", "A.mp3", "b.mp3", "c.mp3", QStringLiteral("ü.mp3")};
    QCOMPARE(applyOrderFile(file, loaded, int(loaded.size())), stored);
}

// The file column holds raw bytes, so each row controls its line endings and encoding exactly.
void OrderFileTest::apply_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("listed order")
        << QByteArray("c.mp3\r\na.mp3\r\nb.mp3\r\n") << QStringList{"a.mp3", "b.mp3", "c.mp3"}
        << QStringList{"c.mp3", "a.mp3", "b.mp3"};
    QTest::newRow("last line naming a row wins")
        << QByteArray("a.mp3\r\nb.mp3\r\nc.mp3\r\na.mp3\r\n")
        << QStringList{"a.mp3", "b.mp3", "c.mp3"} << QStringList{"b.mp3", "c.mp3", "a.mp3"};
    QTest::newRow("unlisted rows follow, in name order, case ignored")
        << QByteArray("m.mp3\r\n") << QStringList{"z.mp3", "m.mp3", "B.mp3", "a.mp3"}
        << QStringList{"m.mp3", "a.mp3", "B.mp3", "z.mp3"};
    // Matching a line to a row is case-sensitive although name order is not: Song.mp3 does not
    // name SONG.mp3, which therefore counts as unlisted.
    QTest::newRow("a rename in letter case only goes to the end")
        << QByteArray("Song.mp3\r\nb.mp3\r\nc.mp3\r\n") << QStringList{"c.mp3", "SONG.mp3", "b.mp3"}
        << QStringList{"b.mp3", "c.mp3", "SONG.mp3"};
    QTest::newRow("lines naming no row are skipped")
        << QByteArray("gone.mp3\r\nb.mp3\r\nalso gone.mp3\r\na.mp3\r\n")
        << QStringList{"a.mp3", "b.mp3"} << QStringList{"b.mp3", "a.mp3"};
    QTest::newRow("empty lines count as lines")
        << QByteArray("\r\nb.mp3\r\n\r\n\r\na.mp3\r\n") << QStringList{"a.mp3", "b.mp3", "n.mp3"}
        << QStringList{"b.mp3", "a.mp3", "n.mp3"};
    QTest::newRow("LF-only lines and no final break")
        << QByteArray("b.mp3\na.mp3") << QStringList{"a.mp3", "b.mp3"}
        << QStringList{"b.mp3", "a.mp3"};
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the b of b.mp3 is one.
    QTest::newRow("byte-order mark ignored")
        << QByteArray("\xEF\xBB\xBF" "b.mp3\r\na.mp3\r\n") << QStringList{"a.mp3", "b.mp3"}
        << QStringList{"b.mp3", "a.mp3"};
    // The first line ends in a blank and so names no row; b.mp3 is unlisted and follows a.mp3.
    QTest::newRow("blanks are part of the name")
        << QByteArray("b.mp3 \r\na.mp3\r\n") << QStringList{"b.mp3", "a.mp3"}
        << QStringList{"a.mp3", "b.mp3"};
    QTest::newRow("empty file: name order")
        << QByteArray() << QStringList{"b.mp3", "a.mp3"} << QStringList{"a.mp3", "b.mp3"};
    QTest::newRow("UTF-8 names")
        << QByteArray("\xC3\xA8.mp3\r\ne.mp3\r\n") << QStringList{"e.mp3", QStringLiteral("è.mp3")}
        << QStringList{QStringLiteral("è.mp3"), "e.mp3"};
    // The single x.mp3 line places the first of the two rows; the second is left unlisted and
    // comes after b.mp3.
    QTest::newRow("a name listed twice among rows goes to its first row")
        << QByteArray("x.mp3\r\nb.mp3\r\n") << QStringList{"b.mp3", "x.mp3", "x.mp3"}
        << QStringList{"x.mp3", "b.mp3", "x.mp3"};
}

void OrderFileTest::apply()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = orderFilePath(dir.path());
    QVERIFY(writeAll(path, file));
    QCOMPARE(applyOrderFile(path, names, int(names.size())), expected);
}

void OrderFileTest::onlyTheFirstRowCountRowsAreOrdered()
{
    QTemporaryDir dir;
    const QString path = orderFilePath(dir.path());
    QVERIFY(writeAll(path, "d.mp3\r\nc.mp3\r\nb.mp3\r\na.mp3\r\n"));
    const QStringList names{"a.mp3", "b.mp3", "c.mp3", "d.mp3"};
    QCOMPARE(applyOrderFile(path, names, 2), (QStringList{"b.mp3", "a.mp3", "c.mp3", "d.mp3"}));
    QCOMPARE(applyOrderFile(path, names, 9), (QStringList{"d.mp3", "c.mp3", "b.mp3", "a.mp3"}));
}

void OrderFileTest::nothingToApply_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rowCount");

    QTest::newRow("no file name") << "" << 2;
    QTest::newRow("missing file") << "missing" << 2;
    QTest::newRow("no rows loaded") << "present" << 0;
    QTest::newRow("negative row count") << "present" << -1;
    QTest::newRow("a folder of that name") << "folder" << 2;
}

void OrderFileTest::nothingToApply()
{
    QFETCH(QString, file);
    QFETCH(int, rowCount);
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("present"), "a.mp3\r\nb.mp3\r\n"));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const QString path = file.isEmpty() ? QString() : dir.filePath(file);
    // This is neither name order nor the order stored in the present file, so sorting or applying
    // by mistake would show. An empty but readable file is different: it gives name order.
    const QStringList names{"b.mp3", "a.mp3"};
    QCOMPARE(applyOrderFile(path, names, rowCount), names);
}

void OrderFileTest::namesWithLineBreaksFollowTheListedOnes()
{
    QTemporaryDir dir;
    const QString path = orderFilePath(dir.path());
    const QStringList names{"c.mp3", "two\nlines.mp3", "b.mp3", "cr\r.mp3", "a.mp3"};
    QVERIFY(Salva_Ordine(path, names));
    // One line per row, so no later row's line number shifts.
    QCOMPARE(readAll(path), QByteArray("c.mp3\r\n\r\nb.mp3\r\n\r\na.mp3\r\n"));
    // The two names with breaks were written as empty lines, so on reading they are unlisted and
    // follow in name order, cr before two.
    QCOMPARE(applyOrderFile(path, names, int(names.size())),
             (QStringList{"c.mp3", "b.mp3", "a.mp3", "cr\r.mp3", "two\nlines.mp3"}));
}

// Three ways to fail: no path at all, a parent folder that does not exist, and a folder standing
// where the file should go.
void OrderFileTest::unwritableTargetIsReported()
{
    QTemporaryDir dir;
    QVERIFY(!Salva_Ordine(QString(), {"a.mp3"}));
    QVERIFY(!Salva_Ordine(dir.filePath("no such folder/vardel_x.txt"), {"a.mp3"}));
    QVERIFY(QDir(dir.path()).mkdir("vardel_x.txt"));
    QVERIFY(!Salva_Ordine(orderFilePath(dir.path()), {"a.mp3"}));
}

void OrderFileTest::failedWriteKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = orderFilePath(dir.path());
    const QByteArray good = "b.mp3\r\na.mp3\r\n";
    QVERIFY(writeAll(path, good));

    // A full disk, imitated by a file size limit far below the new list's size.
    const QStringList many = numberedNames(5000, "track %1.mp3");
    rlimit previous{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write return an error
    // that Salva_Ordine can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, because a process without privileges may raise that one
    // again up to the hard limit. The list needs 5000 lines of 18 bytes, 90000 in all, against
    // 1024 allowed.
    small.rlim_cur = 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const bool saved = Salva_Ordine(path, many);
    // Limit and handler are put back before the checks, since a failing check leaves the function
    // at once and later tests would inherit them.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!saved);
    QCOMPARE(readAll(path), good);
    // Hidden files are listed as well, so a partly written helper file left in the folder would be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vardel_x.txt"});
}

void OrderFileTest::moreRowsThanFiveDigitsCanNumber()
{
    QTemporaryDir dir;
    const QString path = orderFilePath(dir.path());
    // Stored in reverse name order; positions above 99999 must still come after lower ones.
    const int count = 100100;
    QStringList stored = numberedNames(count, "song %1.mp3");
    std::reverse(stored.begin(), stored.end());
    QVERIFY(Salva_Ordine(path, stored));

    QStringList listed = numberedNames(count, "song %1.mp3");
    // By name new.mp3 would come before every song, so finding it last shows that unlisted rows
    // follow the listed ones. Positions compared as bare text would fail here too, with 100000
    // before 99999.
    listed.append("new.mp3");
    const QStringList result = applyOrderFile(path, listed, int(listed.size()));
    QStringList expected = stored;
    expected.append("new.mp3");
    QCOMPARE(result.size(), expected.size());
    QCOMPARE(result, expected);
}

QTEST_GUILESS_MAIN(OrderFileTest)
#include "order_file_test.moc"
