// File names that are not valid UTF-8 ("caf\xe9.mp3", as copied from old systems): each
// place that reaches the file system by name must reach that very file.
#include "browse/folder_scan.h"
#include "browse/ui/folder_list_box.h"
#include "order/order_file.h"
#include "platform/native_path.h"
#include "platform/qt/picker_folder_alias.h"
#include "platform/qt/qt_file_operations.h"
#include "support/main_window_harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// The byte 0xE9 opens a three-byte sequence in UTF-8, but a dot follows it, so the name cannot be
// decoded. The dot also ends the hex escape, which would take in any further hex digit.
const QByteArray RawName("caf\xe9.mp3");

// Hands the bytes straight to the system call, so the file gets exactly this name without any
// conversion by Qt. A short write counts as failure.
bool writeRawFile(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // close() stands first so that it runs even after a failed write; with ok in front, && would
    // skip it and leave the descriptor open.
    return ::close(fd) == 0 && ok;
}

bool exists(const QByteArray& path)
{
    struct stat st {};
    // lstat() looks at the name itself and does not follow a symbolic link, so a dangling link
    // counts as existing.
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray fileBytes(const QByteArray& path)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return out;
    char block[4096];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) > 0)
        out.append(block, n);
    ::close(fd);
    return out;
}

struct CliRun {
    // Stays -1 when the program could not be started or was ended by a signal; a normal exit gives
    // 0 to 255.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs vardel-cli with arguments given as bytes (QProcess would re-encode them as text).
CliRun runCliRaw(const QList<QByteArray>& arguments, const QString& scratch)
{
    const QByteArray program = QFile::encodeName(QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli");
    const QByteArray outPath = QFile::encodeName(scratch + "/cli.out");
    const QByteArray errPath = QFile::encodeName(scratch + "/cli.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens its output files itself, as descriptors 1 and 2. O_TRUNC matters because a
    // second run with the same scratch folder writes to the same files.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QList<QByteArray> all{program};
    all += arguments;
    // argv holds pointers into the byte arrays of "all", so that list must stay alive and
    // unchanged until the program has been started. The null pointer added at the end marks where
    // the arguments stop.
    QList<char*> argv;
    for (QByteArray& a : all)
        argv.append(a.data());
    argv.append(nullptr);
    CliRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read after waitpid(), when the child has ended and its output is complete.
    run.out = fileBytes(outPath);
    run.err = fileBytes(errPath);
    return run;
}
} // namespace

class RawNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanListsTheNameAndReachesTheFile();
    void orderFileHoldsTheNamesOwnBytes();
    void renameThroughTheFileOperations();
    void folderListOpensAFolderWithSuchAName();
    void mainWindowListsOrdersAndShowsTheName();
    void cliListsTheFileAndTakesItByName();
    void pickersReachAFolderWithSuchAName();
};

void RawNamesTest::scanListsTheNameAndReachesTheFile()
{
    TestEnvironment env;
    const QByteArray folder = QFile::encodeName(env.scratch());
    QVERIFY(writeRawFile(folder + '/' + RawName, "12345"));
    colFiles files;
    QCOMPARE(files.LoadFiles(env.scratch(), QStringLiteral("*.mp3"), false), 1);
    // Item() counts from 1, so this is the one file found.
    const clsFile& f = files.Item(1);
    QCOMPARE(f.sNameAndExtension, pathFromNative(RawName));
    // The way back to bytes must give the same name; comparing just the shown text would miss a
    // lost 0xE9.
    QCOMPARE(nativePath(f.sFilename), folder + '/' + RawName);
    QCOMPARE(f.scannedSize, 5);
    QCOMPARE(f.lSize(), 5);
    QVERIFY(f.dLastModified() != unreadableFileTime());
    QVERIFY(f.dCreated() != unreadableFileTime());
}

void RawNamesTest::orderFileHoldsTheNamesOwnBytes()
{
    TestEnvironment env;
    // The folder's own name is not UTF-8 either.
    const QByteArray folder = QFile::encodeName(env.scratch()) + "/disco \xe8";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const QString orderFile = pathFromNative(folder) + QStringLiteral("/vardel_x.txt");
    const QString raw = pathFromNative(RawName);
    QVERIFY(Salva_Ordine(orderFile, {QStringLiteral("b.mp3"), raw}));
    // Each name ends with a carriage return and line feed, the last one too, and 0xE9 is still a
    // single byte.
    QCOMPARE(fileBytes(folder + "/vardel_x.txt"), QByteArray("b.mp3\r\ncaf\xe9.mp3\r\n"));
    // The names in the file come first in its order, "b.mp3" and then the raw one; "a.mp3" is not
    // in it and follows at the end. None of these music files has to exist.
    QCOMPARE(applyOrderFile(orderFile, {raw, QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}, 3),
             (QStringList{QStringLiteral("b.mp3"), raw, QStringLiteral("a.mp3")}));
}

void RawNamesTest::renameThroughTheFileOperations()
{
    TestEnvironment env;
    const QByteArray folder = QFile::encodeName(env.scratch());
    QVERIFY(writeRawFile(folder + '/' + RawName, "x"));
    QVERIFY(writeRawFile(folder + "/taken.mp3", "y"));
    QtFileOperations ops;
    const QString from = pathFromNative(folder + '/' + RawName);
    QVERIFY(ops.canWriteFolder(pathFromNative(folder)));

    const FileOperations::Outcome refused = ops.rename(from, env.scratch() + "/taken.mp3");
    QVERIFY(!refused.ok);
    // A refused rename must leave the target's content alone. The source has to stay as well,
    // since the next rename starts from it.
    QCOMPARE(fileBytes(folder + "/taken.mp3"), QByteArray("y"));

    const FileOperations::Outcome renamed = ops.rename(from, env.scratch() + "/cafe.mp3");
    QVERIFY2(renamed.ok, qPrintable(renamed.error));
    QVERIFY(!exists(folder + '/' + RawName));
    QCOMPARE(fileBytes(folder + "/cafe.mp3"), QByteArray("x"));

    // And back again, onto the name that is not UTF-8.
    QVERIFY(ops.rename(env.scratch() + "/cafe.mp3", from).ok);
    QCOMPARE(fileBytes(folder + '/' + RawName), QByteArray("x"));
    const FileOperations::Outcome copied = ops.copy(from, env.scratch() + "/copy.mp3", false);
    QVERIFY2(copied.ok, qPrintable(copied.error));
    QCOMPARE(fileBytes(folder + "/copy.mp3"), QByteArray("x"));
}

void RawNamesTest::folderListOpensAFolderWithSuchAName()
{
    TestEnvironment env;
    const QByteArray folder = QFile::encodeName(env.scratch()) + "/disco \xe8";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    FolderListBox box;
    QVERIFY(box.setPath(env.scratch()));
    int row = -1;
    // The row is looked up by entryPath() and not by its text: the text shows U+FFFD in place of
    // the byte, and other folder names could look the same.
    for (int i = 0; i < box.count(); ++i)
        if (box.entryPath(i) == pathFromNative(folder))
            row = i;
    QVERIFY2(row >= 0, "the folder is listed under its own name");
    QCOMPARE(box.item(row)->text(), QStringLiteral("disco \uFFFD"));
    QVERIFY2(box.setPath(box.entryPath(row)), qPrintable(box.lastError()));
    QCOMPARE(nativePath(box.path()), folder);
}

void RawNamesTest::mainWindowListsOrdersAndShowsTheName()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/music";
    MainWindowHarness::makeFiles(folder, {"b.mp3", "z.mp3"});
    const QByteArray native = QFile::encodeName(folder);
    QVERIFY(writeRawFile(native + '/' + RawName, "data"));
    // Written before the window starts, so that the order is there to be loaded. "b.mp3" is left
    // out on purpose and is expected in the last row.
    QVERIFY(writeRawFile(native + "/vardel_x.txt", "z.mp3\r\ncaf\xe9.mp3\r\n"));
    h.startOn(folder, "F");
    const QString raw = pathFromNative(RawName);
    QCOMPARE(h.rows(), (QStringList{"z.mp3", raw, "b.mp3"}));

    // Shown with the replacement character, kept with its bytes.
    const QModelIndex index = h.window->ListInput->model()->index(1, 0);
    // The model keeps the raw name and the delegate replaces the byte while painting, so the shown
    // text has to be asked of the delegate and not read from the model.
    QStyledItemDelegate* shown = qobject_cast<QStyledItemDelegate*>(h.window->ListInput->itemDelegateForIndex(index));
    QVERIFY(shown);
    QCOMPARE(shown->displayText(index.data(Qt::DisplayRole), QLocale()), QStringLiteral("caf\uFFFD.mp3"));
    // Its size column comes from the file itself.
    QVERIFY(!h.cellText(1, 1).isEmpty());

    h.close();
    // The file is compared after closing and now holds all three rows, with "b.mp3" added behind
    // the two that were there.
    QCOMPARE(fileBytes(native + "/vardel_x.txt"), QByteArray("z.mp3\r\ncaf\xe9.mp3\r\nb.mp3\r\n"));
}

void RawNamesTest::cliListsTheFileAndTakesItByName()
{
    TestEnvironment env;
    // A folder of its own, because runCliRaw() puts cli.out and cli.err into the scratch folder
    // and the walk should meet one file, as the line count below expects.
    const QByteArray folder = QFile::encodeName(env.scratch()) + "/tree";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    QVERIFY(writeRawFile(folder + '/' + RawName, "not audio"));
    const QByteArray shownName = QStringLiteral("caf\uFFFD.mp3").toUtf8();

    const CliRun walked = runCliRaw({"tags", folder}, env.scratch());
    // Listed by the walk (whether its tag can be read is the tag reader's affair).
    QVERIFY2(walked.out.startsWith(folder + '/' + shownName + ','), walked.out.constData());
    QCOMPARE(walked.out.count('\n'), 1);

    const CliRun named = runCliRaw({"tags", folder + '/' + RawName}, env.scratch());
    // The output shows the replacement character just as the walk does, so this line alone does
    // not prove that the file was reached; the missing error text below does.
    QVERIFY2(named.out.startsWith(folder + '/' + shownName + ','), named.out.constData());
    // Found by the name it was given.
    QVERIFY2(!named.out.contains("No such file or folder"), named.out.constData());
}

void RawNamesTest::pickersReachAFolderWithSuchAName()
{
    // The export proposes "Caf\xe9/Caf\xe9.csv": Qt's picker is given a path it can enter
    // and what it returns names the folder's own bytes again.
    TestEnvironment env;
    const QByteArray folder = QFile::encodeName(env.scratch()) + "/Caf\xe9";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    QVERIFY(writeRawFile(folder + "/a.mp3", "a"));
    const QString proposed = pathFromNative(folder + "/Caf\xe9.csv");
    const PickerFolderAlias alias(proposed);
    const QString offered = alias.suggestion();
    QVERIFY(!hasRawBytes(offered));
    QVERIFY(offered.endsWith(shownPath(pathFromNative("/Caf\xe9/Caf\xe9.csv"))));
    const QString shownFolder = QFileInfo(offered).path();
    QVERIFY(QFileInfo(shownFolder).isDir());
    // Seeing "a.mp3" proves that the offered path leads into the real folder and is not merely an
    // empty one with a similar name.
    QCOMPARE(QDir(shownFolder).entryList(QDir::Files), QStringList{"a.mp3"});
    // Both the folder and the proposed file name get their byte back when the suggestion is
    // accepted unchanged.
    QCOMPARE(nativePath(alias.resolve(offered)), folder + "/Caf\xe9.csv");
    // With another file name chosen in the same folder, the folder is translated back and the new
    // name is kept.
    QCOMPARE(nativePath(alias.resolve(shownFolder + "/tags.csv")), folder + "/tags.csv");
    QCOMPARE(alias.resolve(env.scratch() + "/elsewhere.csv"), env.scratch() + "/elsewhere.csv");
    // A folder that needs no help is offered as it is.
    QCOMPARE(PickerFolderAlias(env.scratch() + "/x.csv").suggestion(), env.scratch() + "/x.csv");
}

// The folder list and the main window are widgets and need a QApplication, which the guiless
// variant does not create.
QTEST_MAIN(RawNamesTest)
#include "raw_names_test.moc"
