/*
 * Checks, against real files on disk, which names the folder scan keeps, in what order it gives
 * them and what it tells its caller on the way. A typical test builds a small tree under a scratch
 * folder with makeFile, runs colFiles::LoadFiles on it and compares the records through namesOf or
 * pathsOf. The callbacks in ScanHooks feed local lists, which show the folders entered and the
 * paths that could not be read, or ask the scan to stop. Where permissions matter, the scan runs
 * as an ordinary user inside a block of its own, since permission bits do not bind the superuser.
 */
#include "browse/folder_scan.h"

#include "support/ordinary_user.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Makes missing parent folders first, since opening a file for writing does not create them. Gives
// false if any step fails, so callers wrap it in QVERIFY. An existing file is emptied and written
// anew, which sizeAndTimesAreReadAgain uses to change a file's size.
bool makeFile(const QString& path, const QByteArray& content = "ID3")
{
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly)
        && f.write(content) == content.size();
}

// Goes through Item(), whose index runs from 1 to Count() inclusive. The names come in the
// collection's order, so a test that does not care about order sorts the result itself.
QStringList namesOf(const colFiles& files)
{
    QStringList names;
    for (int i = 1; i <= files.Count(); ++i)
        names.append(files.Item(i).sNameAndExtension);
    return names;
}

// Full paths in scan order, taken from items(). Tree tests need these rather than bare names to
// tell in which folder a file was found.
QStringList pathsOf(const colFiles& files)
{
    QStringList paths;
    for (const clsFile& f : files.items())
        paths.append(f.sFilename);
    return paths;
}
} // namespace

// Holds no fields: each test that scans makes its own TestEnvironment as a local, so no slot
// depends on files or records left by another.
class FolderScanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data: that one runs first and fills
    // the table, then the test runs once for each row. Renaming one of a pair means renaming the
    // other.
    void patternMatch_data();
    void patternMatch();
    void flatScanMatchesIgnoringCaseInNameOrder();
    void treeScanGivesSubfolderTreesFirstDepthFirst();
    void recordParts_data();
    void recordParts();
    void fileWithoutExtensionKeepsItsName();
    void hiddenEntriesAreLeftOut();
    void onlyRegularFilesBecomeRecords();
    void linkBackUpTheTreeDoesNotLoop();
    void linksIntoKernelFileSystemsAreNotFollowed();
    void unreadableAndMissingFoldersAreSkipped();
    void treeScanReportsWhatItCannotRead();
    void deepTreeIsReachedAndTooLongPathsReported();
    void sizeAndTimesAreReadAgain();
    void scannedSizeAndTime();
    void stopIsSeenAtEveryFolder();
    void stopFlagBeforeTheScan();
    void newLoadStartsAnEmptyCollection();
};

// Each row gives a name, a pattern and whether the pattern must cover the whole name, not just a
// part of it: a.mp3.txt fails *.MP3 because text is left over after the extension.
void FolderScanTest::patternMatch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("lower case name") << "a.mp3" << "*.MP3" << true;
    QTest::newRow("mixed case name") << "b.Mp3" << "*.MP3" << true;
    QTest::newRow("upper case name") << "SONG2.MP3" << "*.mp3" << true;
    QTest::newRow("other extension") << "a.wav" << "*.MP3" << false;
    QTest::newRow("longer extension") << "a.mp3x" << "*.MP3" << false;
    QTest::newRow("extension inside the name") << "a.mp3.txt" << "*.MP3" << false;
    QTest::newRow("bare extension") << ".mp3" << "*.MP3" << true;
    QTest::newRow("several dots") << "01. A.B.mp3" << "*.MP3" << true;
    QTest::newRow("star matches empty") << "x" << "x*" << true;
    QTest::newRow("question mark one character") << "a1.mp3" << "a?.mp3" << true;
    QTest::newRow("question mark not zero") << "a.mp3" << "a?.mp3" << false;
    // The first "live" is the start of the name, so the second star has to take " at the live"
    // before .mp3 fits. A matcher that gives up at the first dead end, without letting a star take
    // more, would fail rows like this.
    QTest::newRow("two stars need backtracking") << "live at the live.mp3" << "*live*.mp3"
                                                 << true;
    QTest::newRow("star then literal tail") << "aXbXc" << "*X*c" << true;
    QTest::newRow("star then missing tail") << "aXbXd" << "*X*c" << false;
    // By plain wildcard rules *.* would demand a dot. Here it has to match every name, as
    // fileWithoutExtensionKeepsItsName also relies on.
    QTest::newRow("*.* matches a name without dot") << "README" << "*.*" << true;
    QTest::newRow("brackets are literal") << "[Live] a.mp3" << "[Live]*.mp3" << true;
    // Read as a character class, [Live] would accept the single letter L, the star would take " a"
    // and the row would match. It must not, since folder and file names often hold brackets.
    QTest::newRow("brackets are no class") << "L a.mp3" << "[Live]*.mp3" << false;
    QTest::newRow("non-ASCII ignores case") << QStringLiteral("ÉTÉ.MP3") << QStringLiteral("été*")
                                            << true;
    QTest::newRow("empty pattern") << "a.mp3" << "" << false;
    QTest::newRow("star alone") << "anything at all" << "*" << true;
}

void FolderScanTest::patternMatch()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(matchesFilePattern(name, pattern), matches);
}

void FolderScanTest::flatScanMatchesIgnoringCaseInNameOrder()
{
    TestEnvironment env;
    const QString root = env.scratch();
    // Enough names, made in a scrambled order, that the file system's own order would
    // differ from name order.
    QList<int> numbers;
    for (int i = 0; i < 40; ++i) {
        // 97 is prime and does not divide 7919, so the 40 values are all different: 0, 62, 27, 89,
        // 54 and so on. A repeated number would overwrite an earlier file and make the count fall
        // short of 42.
        numbers.append(i * 7919 % 97);
        QVERIFY(makeFile(root + QStringLiteral("/song %1.mp3").arg(numbers.last())));
    }
    QVERIFY(makeFile(root + QStringLiteral("/b.Mp3")));
    QVERIFY(makeFile(root + QStringLiteral("/SONG2.MP3")));
    QVERIFY(makeFile(root + QStringLiteral("/cover.jpg")));
    QVERIFY(makeFile(root + QStringLiteral("/notes.mp3.txt")));
    QVERIFY(makeFile(root + QStringLiteral("/sub/inner.mp3")));

    colFiles files;
    QCOMPARE(files.LoadFiles(root, QStringLiteral("*.MP3"), false), 42);
    // Name order: letter case ignored, numbers by value, a blank before a digit.
    std::sort(numbers.begin(), numbers.end());
    // b sorts before s. SONG2.MP3 goes last although its number is small: with case ignored it
    // differs from "song 2.mp3" at the fifth character, where the blank comes before the digit.
    QStringList expected{"b.Mp3"};
    for (int n : numbers)
        expected.append(QStringLiteral("song %1.mp3").arg(n));
    expected.append("SONG2.MP3");
    QCOMPARE(namesOf(files), expected);
}

// Two orders are checked, and they differ. Files come out after those of the subfolders, so
// A/deep/d.mp3 precedes A/a.mp3, while folderEntered reports a folder before its subfolders, so A
// precedes A/deep.
void FolderScanTest::treeScanGivesSubfolderTreesFirstDepthFirst()
{
    TestEnvironment env;
    const QString root = env.scratch();
    for (const char* f : {"A/a.mp3", "A/deep/d.mp3", "A/deep/d2.MP3", "B/b.mp3", "C/none.txt",
                          "own.mp3", "own2.mp3", "B/x/y/z/far.mp3"})
        QVERIFY(makeFile(root + u'/' + QLatin1String(f)));

    // Each folder's subfolder trees in name order, then its own files in name order.
    QStringList expected;
    for (const char* f : {"A/deep/d.mp3", "A/deep/d2.MP3", "A/a.mp3", "B/x/y/z/far.mp3", "B/b.mp3", "own.mp3", "own2.mp3"})
        expected.append(root + u'/' + QLatin1String(f));

    colFiles files;
    QStringList entered;
    ScanHooks hooks;
    hooks.folderEntered = [&](const QString& folder) { entered.append(folder); };
    QCOMPARE(files.LoadFiles(root, QStringLiteral("*.mp3"), true, hooks), 7);
    QCOMPARE(pathsOf(files), expected);
    QStringList folders;
    // C is entered although nothing in it matches, and the scanned root itself is not reported.
    // Code that counts folders through this hook has to allow for both.
    for (const char* f : {"A", "A/deep", "B", "B/x", "B/x/y", "B/x/y/z", "C"})
        folders.append(root + u'/' + QLatin1String(f));
    QCOMPARE(entered, folders);
}

// The third column is appended to the folder only in the argument of the scan, never when the file
// is made, so the rows with slashes show that the record's parts do not depend on how the folder
// was typed.
void FolderScanTest::recordParts_data()
{
    QTest::addColumn<QString>("sub");      // folder under the scratch folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("given"); // what follows the folder in the scan's argument

    QTest::newRow("plain") << "Music" << "a.mp3" << "";
    QTest::newRow("folder given with a slash") << "Music" << "a.mp3" << "/";
    QTest::newRow("folder given with two slashes") << "Music" << "a.mp3" << "//";
    QTest::newRow("blanks and quotes") << "my \"best\" music" << " it's a.mp3" << "";
    QTest::newRow("newline in the name") << "m" << "two\nlines.mp3" << "";
    QTest::newRow("non-ASCII") << QStringLiteral("Música") << QStringLiteral("Jóga ß.mp3") << "";
}

// However many slashes end the argument, sPath must end in exactly one and sFilename must be sPath
// followed by the name. For "Music//" and a.mp3 that gives ".../Music/" and ".../Music/a.mp3".
void FolderScanTest::recordParts()
{
    QFETCH(QString, sub);
    QFETCH(QString, name);
    QFETCH(QString, given);
    TestEnvironment env;
    const QString folder = env.scratch() + u'/' + sub;
    QVERIFY(makeFile(folder + u'/' + name));

    colFiles files;
    QCOMPARE(files.LoadFiles(folder + given, QStringLiteral("*.mp3"), false), 1);
    const clsFile& f = files.Item(1);
    QCOMPARE(f.sFilename, folder + u'/' + name);
    QCOMPARE(f.sNameAndExtension, name);
    QCOMPARE(f.sPath, folder + u'/');
    QVERIFY(QFileInfo::exists(f.sFilename));
    // A record built directly from folder and name has to agree with a scanned one, so that paths
    // from either source can be compared as strings.
    const clsFile made(folder + given, name);
    QCOMPARE(made.sFilename, f.sFilename);
    QCOMPARE(made.sPath, f.sPath);
    QCOMPARE(made.sNameAndExtension, name);
}

void FolderScanTest::fileWithoutExtensionKeepsItsName()
{
    TestEnvironment env;
    QVERIFY(makeFile(env.scratch() + QStringLiteral("/README")));
    colFiles files;
    QCOMPARE(files.LoadFiles(env.scratch(), QStringLiteral("*.*"), false), 1);
    QCOMPARE(files.Item(1).sNameAndExtension, QStringLiteral("README"));
    QCOMPARE(files.Item(1).sFilename, env.scratch() + QStringLiteral("/README"));
}

// A leading dot hides files and whole folders alike: .cache/inside.mp3 has an ordinary name but
// must not appear, because its folder is not walked. The rule holds in subfolders too, as
// sub/.h.mp3 shows.
void FolderScanTest::hiddenEntriesAreLeftOut()
{
    TestEnvironment env;
    const QString root = env.scratch();
    for (const char* f : {"seen.mp3", ".hidden.mp3", "._seen.mp3", ".cache/inside.mp3",
                          "sub/.h.mp3", "sub/seen2.mp3"})
        QVERIFY(makeFile(root + u'/' + QLatin1String(f)));
    colFiles files;
    files.LoadFiles(root, QStringLiteral("*.mp3"), true);
    QStringList names = namesOf(files);
    names.sort();
    QCOMPARE(names, QStringList({QStringLiteral("seen.mp3"), QStringLiteral("seen2.mp3")}));
}

// Every entry here has a name that fits the pattern, so only its kind can decide. The link to
// real.mp3 counts as a regular file, while the folder, the pipe and the link with no target give
// no record.
void FolderScanTest::onlyRegularFilesBecomeRecords()
{
    TestEnvironment env;
    const QString root = env.scratch();
    QVERIFY(makeFile(root + QStringLiteral("/real.mp3")));
    QVERIFY(QDir(root).mkdir(QStringLiteral("folder.mp3")));
    QCOMPARE(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.mp3")).constData(), 0600),
             0);
    QVERIFY(QFile::link(root + QStringLiteral("/real.mp3"), root + QStringLiteral("/link.mp3")));
    QVERIFY(QFile::link(root + QStringLiteral("/gone.mp3"), root + QStringLiteral("/dead.mp3")));

    // Run both ways, since the flat scan and the tree scan must agree on what counts as a file. In
    // the tree scan folder.mp3 is a folder to walk, yet still no record.
    for (bool subfolders : {false, true}) {
        colFiles files;
        files.LoadFiles(root, QStringLiteral("*.mp3"), subfolders);
        QStringList names = namesOf(files);
        names.sort();
        QCOMPARE(names, QStringList({QStringLiteral("link.mp3"), QStringLiteral("real.mp3")}));
    }
}

// A/up leads to the root and A/self to its own folder, so a walk that followed them blindly would
// list a.mp3 and own.mp3 again and again. The expected list holds each name once, which also rules
// out a single repeat.
void FolderScanTest::linkBackUpTheTreeDoesNotLoop()
{
    TestEnvironment env;
    const QString root = env.scratch() + QStringLiteral("/top");
    QVERIFY(makeFile(root + QStringLiteral("/own.mp3")));
    QVERIFY(makeFile(root + QStringLiteral("/A/a.mp3")));
    QVERIFY(makeFile(env.scratch() + QStringLiteral("/elsewhere/e.mp3")));
    QVERIFY(QFile::link(root, root + QStringLiteral("/A/up")));
    QVERIFY(QFile::link(root + QStringLiteral("/A"), root + QStringLiteral("/A/self")));
    // A link to a folder outside the tree is followed.
    QVERIFY(QFile::link(env.scratch() + QStringLiteral("/elsewhere"),
                        root + QStringLiteral("/linked")));

    colFiles files;
    files.LoadFiles(root, QStringLiteral("*.mp3"), true);
    QStringList names = namesOf(files);
    names.sort();
    QCOMPARE(names, QStringList({QStringLiteral("a.mp3"), QStringLiteral("e.mp3"),
                                 QStringLiteral("own.mp3")}));
}

// The scan uses the pattern "*", so any file reached through one of these links would show up in
// the names. The link to elsewhere is the counterpart: e.mp3 must be found, which shows that the
// scan does not simply refuse links.
void FolderScanTest::linksIntoKernelFileSystemsAreNotFollowed()
{
    // proc, sysfs, devtmpfs, cgroup (small corners of each, so that a walk that does go
    // in ends soon), and a folder of a real file system elsewhere.
    const QStringList kernelMade{"/proc/sys/fs", "/sys/kernel/mm", "/dev", "/sys/fs/cgroup/pids"};
    TestEnvironment env;
    const QString root = env.scratch() + QStringLiteral("/top");
    QVERIFY(makeFile(root + QStringLiteral("/own.mp3")));
    QVERIFY(makeFile(env.scratch() + QStringLiteral("/elsewhere/e.mp3")));
    QVERIFY(QFile::link(env.scratch() + QStringLiteral("/elsewhere"), root + QStringLiteral("/linked")));
    int links = 0;
    for (const QString& target : kernelMade) {
        // Not every system has all four folders, so only those present are linked, numbered k1, k2
        // and so on without gaps. At least three must exist or the test would prove too little.
        if (QFileInfo(target).isDir())
            QVERIFY(QFile::link(target, root + QStringLiteral("/k%1").arg(++links)));
    }
    QVERIFY2(links >= 3, "this system lacks /proc, /sys or /dev");

    QStringList entered;
    QStringList unreadable;
    ScanHooks hooks;
    hooks.folderEntered = [&entered](const QString& folder) { entered.append(folder); };
    hooks.unreadable = [&unreadable](const QString& path, const QString&) { unreadable.append(path); };
    colFiles files;
    files.LoadFiles(root, QStringLiteral("*"), true, hooks);
    QStringList names = namesOf(files);
    names.sort();
    QCOMPARE(names, QStringList({QStringLiteral("e.mp3"), QStringLiteral("own.mp3")}));
    // Leaving these links out is a choice and not a failure, so it must not reach the unreadable
    // hook.
    QCOMPARE(unreadable, QStringList());
    // The links themselves are met, nothing below them.
    const QString linkPrefix = root + QStringLiteral("/k");
    // What follows the prefix is "1" for the link k1 itself and "1/..." for a folder below it, so
    // a slash in the rest means that the walk went in. The folder named linked does not begin with
    // the prefix and passes.
    for (const QString& folder : std::as_const(entered))
        QVERIFY2(!folder.startsWith(linkPrefix) || !folder.mid(linkPrefix.size()).contains(u'/'), qPrintable(folder));
}

void FolderScanTest::unreadableAndMissingFoldersAreSkipped()
{
    TestEnvironment env;
    colFiles files;
    QCOMPARE(files.LoadFiles(env.scratch() + QStringLiteral("/missing"), QStringLiteral("*.mp3"),
                             true),
             0);
    QCOMPARE(files.LoadFiles(QString(), QStringLiteral("*.mp3"), false), 0);

    const QString root = env.scratch();
    QVERIFY(makeFile(root + QStringLiteral("/own.mp3")));
    QVERIFY(makeFile(root + QStringLiteral("/closed/c.mp3")));
    QVERIFY(makeFile(root + QStringLiteral("/open/o.mp3")));
    QVERIFY(QFile::setPermissions(root + QStringLiteral("/closed"), QFileDevice::Permissions()));
    {
        // Permission bits do not stop the superuser from reading, so without this switch the
        // closed folder would be readable when the tests run as root. The block ends the switch
        // before the permissions are put back.
        const AsOrdinaryUser user(root);
        QVERIFY(user.active());
        QCOMPARE(files.LoadFiles(root, QStringLiteral("*.mp3"), true), 2);
    }
    QFile::setPermissions(root + QStringLiteral("/closed"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

namespace {
// The lists run in parallel: reasons.at(i) belongs to paths.at(i), because the hook appends to
// both in one call.
struct Problems {
    QStringList paths;
    QStringList reasons;
};

// The hook keeps a reference to problems, so the object passed in must outlive every scan that
// uses the returned hooks.
ScanHooks reportingTo(Problems& problems)
{
    ScanHooks hooks;
    hooks.unreadable = [&problems](const QString& path, const QString& reason) {
        problems.paths.append(path);
        problems.reasons.append(reason);
    };
    return hooks;
}

// Removes a tree whose paths may be longer than the system accepts, level by level.
void removeTree(int parentFd, const char* name)
{
    // Opens by a single name relative to the parent's descriptor, so the full path length never
    // comes into play. O_NOFOLLOW keeps the removal from leaving the tree through a link.
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        // The stream takes over fd, and closedir closes it, so there is no separate close. Until
        // then the same descriptor serves as the parent for removing the entries.
        DIR* dir = ::fdopendir(fd);
        while (const dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            // Subfolders must be emptied before they can be removed, hence the recursion. Each
            // level keeps its descriptor open until everything below it is gone.
            if (e->d_type == DT_DIR)
                removeTree(fd, e->d_name);
            else
                ::unlinkat(fd, e->d_name, 0);
        }
        ::closedir(dir);
    }
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}
} // namespace

// Three causes are told apart by the system's error text: a link that resolves only to itself, a
// scanned folder that does not exist, and a folder closed to the user.
void FolderScanTest::treeScanReportsWhatItCannotRead()
{
    TestEnvironment env;
    const QString root = env.scratch();
    QVERIFY(makeFile(root + QStringLiteral("/own.mp3")));
    QVERIFY(makeFile(root + QStringLiteral("/open/o.mp3")));
    // A link that leads nowhere but to itself binds the superuser too.
    QVERIFY(QFile::link(root + QStringLiteral("/loop"), root + QStringLiteral("/loop")));

    Problems problems;
    colFiles files;
    QCOMPARE(files.LoadFiles(root, QStringLiteral("*.mp3"), true, reportingTo(problems)), 2);
    QCOMPARE(problems.paths, QStringList{root + QStringLiteral("/loop")});
    QCOMPARE(problems.reasons, QStringList{QString::fromLocal8Bit(std::strerror(ELOOP))});

    // The scanned folder itself.
    Problems missing;
    QCOMPARE(files.LoadFiles(root + QStringLiteral("/gone"), QStringLiteral("*.mp3"), true,
                             reportingTo(missing)),
             0);
    QCOMPARE(missing.paths, QStringList{root + QStringLiteral("/gone")});
    QCOMPARE(missing.reasons, QStringList{QString::fromLocal8Bit(std::strerror(ENOENT))});

    QVERIFY(makeFile(root + QStringLiteral("/closed/c.mp3")));
    QVERIFY(QFile::setPermissions(root + QStringLiteral("/closed"), QFileDevice::Permissions()));
    Problems closed;
    {
        // The looping link is still in the tree, so the list may hold more than the closed folder.
        // The checks below therefore look for that path and then for the reason at the same index.
        const AsOrdinaryUser user(env.scratch());
        QVERIFY(user.active());
        files.LoadFiles(root, QStringLiteral("*.mp3"), true, reportingTo(closed));
    }
    QFile::setPermissions(root + QStringLiteral("/closed"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Has to come before the lookup: when the path is absent, indexOf gives -1, which is no valid
    // index for at(). A failed QVERIFY leaves the function first.
    QVERIFY(closed.paths.contains(root + QStringLiteral("/closed")));
    QCOMPARE(closed.reasons.at(closed.paths.indexOf(root + QStringLiteral("/closed"))),
             QString::fromLocal8Bit(std::strerror(EACCES)));
}

void FolderScanTest::deepTreeIsReachedAndTooLongPathsReported()
{
    TestEnvironment env;
    const QString root = env.scratch() + QStringLiteral("/deep");
    QVERIFY(QDir().mkpath(root));
    // A chain of folders longer than PATH_MAX in all, made one level at a time.
    const QByteArray part(200, 'd');
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    QString path = root;
    QString reachable;   // a file deep down whose path is still short enough
    QString tooLong;     // the first folder whose path is too long
    // Each turn adds 201 bytes, a slash and 200 letters. With a PATH_MAX of 4096 and a root of 40
    // bytes, level 20 has 4060 and still gets a file, and level 21 has 4261 and ends the loop.
    // Only mkdirat and openat can build it, since the last folder's full path is refused by the
    // system.
    while (tooLong.isEmpty()) {
        QCOMPARE(::mkdirat(fd, part.constData(), 0755), 0);
        const int child = ::openat(fd, part.constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(child >= 0);
        ::close(fd);
        fd = child;
        path += u'/' + QString::fromLatin1(part);
        // PATH_MAX counts the closing null byte, so a path of exactly that many bytes is already
        // too long.
        if (QFile::encodeName(path).size() >= PATH_MAX) {
            tooLong = path;
        } else if (QFile::encodeName(path).size() + 7 < PATH_MAX) {
            const int file = ::openat(fd, "x.mp3", O_WRONLY | O_CREAT, 0644);
            QVERIFY(file >= 0);
            ::close(file);
            // Overwritten at each level, so it ends up naming the deepest file whose path still
            // fits.
            reachable = path + QStringLiteral("/x.mp3");
        }
    }
    ::close(fd);

    Problems problems;
    colFiles files;
    files.LoadFiles(root, QStringLiteral("*.mp3"), true, reportingTo(problems));
    // The tree goes before the results are compared, because a failing check returns at once and
    // would leave it behind. The checks need only the lists in memory.
    const int scratchFd = ::open(QFile::encodeName(env.scratch()).constData(), O_RDONLY | O_DIRECTORY);
    removeTree(scratchFd, "deep");
    ::close(scratchFd);

    QVERIFY(pathsOf(files).contains(reachable));
    // Exactly one entry is expected, as the loop stopped at the first folder whose path is too
    // long and made nothing beneath it.
    QCOMPARE(problems.paths, QStringList{tooLong});
    QCOMPARE(problems.reasons, QStringList{QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))});
}

// lSize(), dLastModified() and dCreated() ask the file system at each call, while scannedSize
// keeps what the scan saw. One record is therefore followed through a rewrite from 5 to 10 bytes
// and then through the file's removal.
void FolderScanTest::sizeAndTimesAreReadAgain()
{
    TestEnvironment env;
    const QString path = env.scratch() + QStringLiteral("/a.mp3");
    QVERIFY(makeFile(path, "12345"));
    colFiles files;
    QCOMPARE(files.LoadFiles(env.scratch(), QStringLiteral("*.mp3"), false), 1);
    const clsFile& f = files.Item(1);
    QCOMPARE(f.lSize(), 5);

    QVERIFY(makeFile(path, "1234567890"));
    const QDateTime when(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile file(path);
        // ReadWrite keeps the content, whereas WriteOnly alone would empty the file and spoil the
        // size of 10 checked below. The time is set after the last write, which would otherwise
        // move it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QCOMPARE(f.lSize(), 10);
    QCOMPARE(f.dLastModified(), when);
    QCOMPARE(f.dLastModified().timeSpec(), Qt::UTC);
    QCOMPARE(f.dCreated().timeSpec(), Qt::UTC);
    QVERIFY(f.dCreated().isValid());
    QCOMPARE(f.scannedSize, 5); // what the scan saw stays as it was

    QVERIFY(QFile::remove(path));
    // A file that is gone yields 0 and a fixed date, not an error, so callers that need to tell it
    // from an empty file cannot go by the size alone.
    QCOMPARE(f.lSize(), 0);
    QCOMPARE(f.dLastModified(), unreadableFileTime());
    QCOMPARE(f.dCreated(), unreadableFileTime());
    QCOMPARE(unreadableFileTime(), QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC));
}

// scannedSize and scannedLength agree for a readable file and part ways for one that may not be
// read: the first drops to 0, the second keeps the 2000 bytes.
void FolderScanTest::scannedSizeAndTime()
{
    TestEnvironment env;
    const QString path = env.scratch() + QStringLiteral("/a.mp3");
    QVERIFY(makeFile(path, QByteArray(2000, 'x')));
    const QDateTime when(QDate(1999, 12, 31), QTime(23, 59, 58), Qt::UTC);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    colFiles files;
    files.LoadFiles(env.scratch(), QStringLiteral("*.mp3"), false);
    QCOMPARE(files.Item(1).scannedSize, 2000);
    QCOMPARE(files.Item(1).scannedLength, 2000);
    QCOMPARE(files.Item(1).scannedModified, when);
    QCOMPARE(files.Item(1).scannedModified.timeSpec(), Qt::UTC);

    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    {
        const AsOrdinaryUser user(env.scratch());
        QVERIFY(user.active());
        files.LoadFiles(env.scratch(), QStringLiteral("*.mp3"), false);
        // Checked while still the ordinary user, since lSize() reads at the time of the call. The
        // scanned values were stored during the load and can be compared after the block.
        QCOMPARE(files.Item(1).lSize(), 0);
    }
    QCOMPARE(files.Count(), 1);
    QCOMPARE(files.Item(1).scannedSize, 0);
    QCOMPARE(files.Item(1).scannedLength, 2000); // the size order still knows it
}

// Raising the flag from within the walk makes the result independent of timing: the stop takes
// effect once the first entry is in the list.
void FolderScanTest::stopIsSeenAtEveryFolder()
{
    TestEnvironment env;
    const QString root = env.scratch();
    for (const char* f : {"S1/s1.mp3", "S1/n/n1.mp3", "S1/n/m/m1.mp3", "S2/s2.mp3",
                          "S2/n/n2.mp3", "S3/s3.mp3", "S3/n/n3.mp3", "own.mp3"})
        QVERIFY(makeFile(root + u'/' + QLatin1String(f)));

    // The flag is raised as soon as the first subfolder is entered: no folder is entered
    // after it, however deep, so a halt inside one large subfolder tree is quick.
    const QString first = root + QStringLiteral("/S1");
    QStringList entered;
    ScanHooks hooks;
    hooks.folderEntered = [&](const QString& folder) { entered.append(folder); };
    hooks.stopRequested = [&] { return !entered.isEmpty(); };
    colFiles files;
    files.LoadFiles(root, QStringLiteral("*.mp3"), true, hooks);

    QCOMPARE(entered, QStringList{first});
    // Whether files of S1 or of the root are still read after the stop is left open. What must not
    // appear is a file from a deeper folder or from S2 or S3.
    for (const clsFile& f : files.items())
        QVERIFY2(f.sPath == first + u'/' || f.sPath == root + u'/', qPrintable(f.sFilename));
}

// Uses the form of LoadFiles that takes a pointer to a flag. A raised flag keeps a tree scan from
// giving even the root's own files, and a null pointer means that there is no flag to look at.
void FolderScanTest::stopFlagBeforeTheScan()
{
    TestEnvironment env;
    QVERIFY(makeFile(env.scratch() + QStringLiteral("/own.mp3")));
    QVERIFY(makeFile(env.scratch() + QStringLiteral("/sub/s.mp3")));
    bool stop = true;
    colFiles files;
    QCOMPARE(files.LoadFiles(env.scratch(), QStringLiteral("*.mp3"), true, &stop), 0);
    // A single folder is read in one go; the flag is for tree scans.
    QCOMPARE(files.LoadFiles(env.scratch(), QStringLiteral("*.mp3"), false, &stop), 1);
    stop = false;
    QCOMPARE(files.LoadFiles(env.scratch(), QStringLiteral("*.mp3"), true, &stop), 2);
    QCOMPARE(files.LoadFiles(env.scratch(), QStringLiteral("*.mp3"), true, nullptr), 2);
}

// The same colFiles is loaded twice, so the count of 1 shows that the records of the first load
// are dropped and not added to.
void FolderScanTest::newLoadStartsAnEmptyCollection()
{
    TestEnvironment env;
    QVERIFY(makeFile(env.scratch() + QStringLiteral("/one/a.mp3")));
    QVERIFY(makeFile(env.scratch() + QStringLiteral("/two/b.mp3")));
    QVERIFY(makeFile(env.scratch() + QStringLiteral("/two/c.mp3")));
    colFiles files;
    QCOMPARE(files.LoadFiles(env.scratch() + QStringLiteral("/two"), QStringLiteral("*.mp3"),
                             false),
             2);
    QCOMPARE(files.LoadFiles(env.scratch() + QStringLiteral("/one"), QStringLiteral("*.mp3"),
                             false),
             1);
    QCOMPARE(files.Count(), 1);
    QCOMPARE(files.Item(1).sNameAndExtension, QStringLiteral("a.mp3"));
    // With one record, 0 and 2 lie just outside the range of 1 to Count(). Both must give a record
    // with an empty path instead of failing.
    QCOMPARE(files.Item(0).sFilename, QString());
    QCOMPARE(files.Item(2).sFilename, QString());
    files.Clear();
    QCOMPARE(files.Count(), 0);
}

// Starts the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(FolderScanTest)
#include "folder_scan_test.moc"
