/*
 * Checks how a path is cut into folder and name and put together again, with "/" as the separator
 * and every other character, the backslash included, taken as it is. Tables of paths go through
 * Split_Folder(), Split_Name() and joinPath() one at a time; a last table joins first and then
 * splits the result, so that the three are also held to the same idea of where the cut lies. The
 * functions work on text alone, so no file or environment is set up.
 */
#include "browse/path_split.h"

#include <QTest>

class PathSplitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitFolder_data();
    void splitFolder();
    void splitName_data();
    void splitName();
    void joinPath_data();
    void joinPath();
    void joinAndSplitRoundTrip_data();
    void joinAndSplitRoundTrip();
};

// Split_Folder gives nothing for a text without "/"; the table writes that as a null QString
// in "folder" with hasFolder false.
void PathSplitTest::splitFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hasFolder");
    QTest::addColumn<QString>("folder");

    QTest::newRow("plain file") << "/home/ann/Music/a.mp3" << true << "/home/ann/Music";
    // Cutting before the slash would leave an empty text here; the root is the one folder that
    // keeps its slash.
    QTest::newRow("file in the root") << "/a.mp3" << true << "/";
    QTest::newRow("root itself") << "/" << true << "/";
    QTest::newRow("doubled root slash") << "//a.mp3" << true << "/";
    QTest::newRow("doubled inner slash") << "/music//a.mp3" << true << "/music";
    // The text after the last slash is empty, so the whole path counts as folder. Split_Name()
    // gives the matching empty name for such a path.
    QTest::newRow("trailing slash: the folder itself")
        << "/music/rock/" << true << "/music/rock";
    QTest::newRow("relative") << "music/a.mp3" << true << "music";
    QTest::newRow("no separator") << "a.mp3" << false << QString();
    QTest::newRow("empty") << "" << false << QString();
    QTest::newRow("backslash is an ordinary character")
        << "/music/AC\\DC - T.N.T..mp3" << true << "/music";
    QTest::newRow("backslash only") << "C:\\Music\\a.mp3" << false << QString();
    QTest::newRow("blanks kept") << " /my music /a b.mp3 " << true << " /my music ";
    QTest::newRow("quotes") << "/m/\"x\"/it's.mp3" << true << "/m/\"x\"";
    QTest::newRow("newline in a name") << "/m/line\nbreak/a.mp3" << true << "/m/line\nbreak";
    QTest::newRow("non-ASCII") << QStringLiteral("/Música/Björk/Jóga.mp3") << true
                               << QStringLiteral("/Música/Björk");
    // The note sign takes two QChars in UTF-16, so this row would show a cut that counts
    // characters and not QChars.
    QTest::newRow("astral characters") << QStringLiteral("/m/🎵/x.mp3") << true
                                       << QStringLiteral("/m/🎵");
}

void PathSplitTest::splitFolder()
{
    QFETCH(QString, path);
    QFETCH(bool, hasFolder);
    QFETCH(QString, folder);
    const std::optional<QString> got = Split_Folder(path);
    // Checked before the value is read: dereferencing an empty optional is undefined, and QCOMPARE
    // leaves the function when it fails.
    QCOMPARE(got.has_value(), hasFolder);
    if (hasFolder)
        QCOMPARE(*got, folder);
}

void PathSplitTest::splitName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain file") << "/home/ann/Music/a.mp3" << "a.mp3";
    QTest::newRow("file in the root") << "/a.mp3" << "a.mp3";
    QTest::newRow("leading slashes dropped") << "///a.mp3" << "a.mp3";
    QTest::newRow("ends with a slash") << "/music/rock/" << "";
    QTest::newRow("root") << "/" << "";
    QTest::newRow("no separator: whole text") << "a.mp3" << "a.mp3";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("relative") << "rock/a.mp3" << "a.mp3";
    QTest::newRow("no extension") << "/m/README" << "README";
    QTest::newRow("backslash stays in the name") << "/m/AC\\DC.mp3" << "AC\\DC.mp3";
    QTest::newRow("blanks kept") << "/m/ a b .mp3 " << " a b .mp3 ";
    QTest::newRow("quotes") << "/m/\"Hey\" it's.mp3" << "\"Hey\" it's.mp3";
    QTest::newRow("newline in the name") << "/m/two\nlines.mp3" << "two\nlines.mp3";
    QTest::newRow("non-ASCII") << QStringLiteral("/Música/Jóga – ß.mp3")
                               << QStringLiteral("Jóga – ß.mp3");
}

void PathSplitTest::splitName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(Split_Name(path), name);
}

void PathSplitTest::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");

    QTest::newRow("folder and name") << "/music" << "a.mp3" << "/music/a.mp3";
    QTest::newRow("root") << "/" << "a.mp3" << "/a.mp3";
    QTest::newRow("folder ending in a slash") << "/music/" << "a.mp3" << "/music/a.mp3";
    QTest::newRow("folder ending in two slashes") << "/music//" << "a.mp3" << "/music/a.mp3";
    QTest::newRow("name starting with a slash") << "/music" << "/a.mp3" << "/music/a.mp3";
    QTest::newRow("root and a name with a slash") << "/" << "/a.mp3" << "/a.mp3";
    // No slash is put in front here, as that would turn a relative name into a path in the root.
    QTest::newRow("empty folder") << "" << "a.mp3" << "a.mp3";
    QTest::newRow("empty name") << "/music" << "" << "/music/";
    QTest::newRow("relative folder") << "music" << "a.mp3" << "music/a.mp3";
    QTest::newRow("pattern") << "/music" << "*.MP3" << "/music/*.MP3";
    QTest::newRow("blanks and quotes kept")
        << "/my music " << " \"a\" b.mp3" << "/my music / \"a\" b.mp3";
    QTest::newRow("non-ASCII") << QStringLiteral("/Música") << QStringLiteral("Jóga.mp3")
                               << QStringLiteral("/Música/Jóga.mp3");
}

void PathSplitTest::joinPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    // The :: is needed because the slot of the same name hides the free function inside this
    // class.
    QCOMPARE(::joinPath(folder, name), joined);
    // Holds for each row whatever its expected text says: slashes at the seam are merged into one,
    // as with "/music//" and "a.mp3".
    QVERIFY(!::joinPath(folder, name).contains(QLatin1String("//")));
}

// What the batch commands rely on: a path built from a folder and a row text splits back
// into the same folder and name.
void PathSplitTest::joinAndSplitRoundTrip_data()
{
    // Folders are written without a trailing slash, except the root, because that is how
    // Split_Folder() returns them: "/music/" would come back as "/music" and fail the comparison.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    QTest::newRow("root") << "/" << "a.mp3";
    QTest::newRow("nested") << "/home/ann/Music" << "01 - Intro.mp3";
    QTest::newRow("newline and quotes")
        << "/m/\"odd\"" << "two\nlines 'x'.mp3";
    QTest::newRow("non-ASCII") << QStringLiteral("/Música/Björk") << QStringLiteral("Jóga.mp3");
}

void PathSplitTest::joinAndSplitRoundTrip()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    const QString path = ::joinPath(folder, name);
    QCOMPARE(Split_Folder(path).value_or(QStringLiteral("<none>")), folder);
    QCOMPARE(Split_Name(path), name);
}

QTEST_GUILESS_MAIN(PathSplitTest)
#include "path_split_test.moc"
