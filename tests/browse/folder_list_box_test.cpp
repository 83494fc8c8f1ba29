/*
 * Checks FolderListBox, a list widget that shows the folders from "/" down to the open one,
 * followed by the subfolders of the open one. Tests that need folders of their own build them in a
 * QTemporaryDir, call setPath, and read the result back through entryPath, entryDepth and
 * highlightedIndex. User actions are played in as synthetic mouse, key, drag and menu events, and
 * a QSignalSpy counts what the box reports to its owner. The tests share no widget, only the
 * default locale and the metatype set up in initTestCase. Several tests check that a refused or
 * passive action leaves path, highlight and signal count as they were.
 */
#include "browse/ui/folder_list_box.h"
#include "support/ordinary_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>
#include <QLocale>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>

namespace {

// Creates each relative folder below `base`, with missing parents; a folder that exists already is
// no failure. A failed QVERIFY2 leaves only this helper: the calling test runs on, though it is
// already marked as failed.
void makeFolders(const QString& base, const QStringList& relative)
{
    for (const QString& r : relative)
        QVERIFY2(QDir().mkpath(base + u'/' + r), qPrintable(r));
}

// Opening for writing and closing in the destructor is enough to leave an empty file. The parent
// folder must exist, since QFile creates none.
void makeFile(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// "/", then every folder down to `path`, as a user reads the chain of open folders.
QStringList chainOf(const QString& path)
{
    QStringList chain{QStringLiteral("/")};
    QString at;
    // SkipEmptyParts drops the empty piece before the leading slash, so "/tmp/x" gives "/",
    // "/tmp", "/tmp/x", and "/" alone gives just "/". Without it a bare "/" would appear a second
    // time.
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        chain.append(at);
    }
    return chain;
}

// Reads the rows through the box's public interface, top to bottom, so that a test can compare the
// whole list in one step or take a copy before an action.
QStringList entryPaths(const FolderListBox& box)
{
    QStringList paths;
    for (int row = 0; row < box.count(); ++row)
        paths.append(box.entryPath(row));
    return paths;
}

// Gives -1 when no row has this path; tests use that to show that an entry is gone. Rows move when
// the list is reread, so look the row up again after a refresh.
int rowOf(const FolderListBox& box, const QString& path)
{
    return int(entryPaths(box).indexOf(path));
}

// Takes every right on `path` away; false when this user can still list and enter it
// (the super-user can).
bool removeRights(const QString& path) { return QFile::setPermissions(path, QFileDevice::Permissions()); }

// Restores rights taken away by a test, so that the temporary folder can be removed.
struct RightsBack {
    QString path;
    ~RightsBack()
    {
        if (!path.isEmpty())
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

} // namespace

// Qt Test runs the private slots in the order of declaration, after initTestCase. A slot ending in
// _data fills the table for the slot of the same name without the ending, which then runs once for
// each row; the two must agree on column names and types, because QFETCH looks columns up by name.
class FolderListBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void entriesShowChainThenSortedSubfolders_data();
    void entriesShowChainThenSortedSubfolders();
    void rootShowsAsSlash();
    void deeperEntriesAreDrawnFurtherRight();
    void longestNameGetsItsWidth();
    void foldersAndSubfoldersCarryTheirIcons();
    void setPathRefusesWhatCannotBeOpened_data();
    void setPathRefusesWhatCannotBeOpened();
    void pathChangedOncePerRealChange();
    void ownerSeesTheNewEntriesWhenTold();
    void entryAboveHighlighted_data();
    void entryAboveHighlighted();
    void userOpensEntries_data();
    void userOpensEntries();
    void keyboardMovesTheHighlightOnly();
    void unopenableEntryStaysAndOpensNothing();
    void refreshFollowsTheDisk();
    void vanishedOpenFolderKeepsWhatItCan();
    void dropsAreHandedOn_data();
    void dropsAreHandedOn();
    void rightPressAsksForTheMenu();
};

void FolderListBoxTest::initTestCase()
{
    // Folder order follows the user's language; fix one so letters with accents have a
    // known place.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // QSignalSpy stores signal arguments as QVariant, so the pointer type carried by `dropped` has
    // to be known to the metatype system before dropsAreHandedOn reads it back.
    qRegisterMetaType<const QMimeData*>();
}

// Names and texts are separate columns because they can differ: the path has to keep the real
// characters on disk, while the row shows a line break or tab as a visible symbol. In the other
// rows both columns are equal.
void FolderListBoxTest::entriesShowChainThenSortedSubfolders_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expectedNames"); // on disk, in display order
    QTest::addColumn<QStringList>("expectedTexts"); // as shown

    QTest::newRow("names sorted ignoring case")
        << QStringList{"gamma", "beta", "Delta", "Alpha"} << QStringList{}
        << QStringList{"Alpha", "beta", "Delta", "gamma"}
        << QStringList{"Alpha", "beta", "Delta", "gamma"};
    QTest::newRow("dot-folders hidden")
        << QStringList{".git", "music", ".cache", "a.b"} << QStringList{}
        << QStringList{"a.b", "music"} << QStringList{"a.b", "music"};
    QTest::newRow("files are no entries")
        << QStringList{"CD1"} << QStringList{"song.mp3", "cover.jpg"} << QStringList{"CD1"}
        << QStringList{"CD1"};
    QTest::newRow("empty folder") << QStringList{} << QStringList{"only.mp3"} << QStringList{}
                                  << QStringList{};
    // A leading blank must survive, and "Ärger über Öl" has to sort among the A names, not after
    // "with blank" as plain code point order would put it. This is the row that depends on the
    // locale fixed in initTestCase.
    QTest::newRow("odd names shown as they are")
        << QStringList{"with blank", "quote\"d", "it's", QStringLiteral("Ärger über Öl"), " lead"}
        << QStringList{}
        << QStringList{" lead", QStringLiteral("Ärger über Öl"), "it's", "quote\"d", "with blank"}
        << QStringList{" lead", QStringLiteral("Ärger über Öl"), "it's", "quote\"d", "with blank"};
    QTest::newRow("line break and tab shown as symbols")
        << QStringList{"two\nlines", "tab\there"} << QStringList{}
        << QStringList{"tab\there", "two\nlines"}
        << QStringList{QStringLiteral("tab\u2409here"), QStringLiteral("two\u240Alines")};
}

void FolderListBoxTest::entriesShowChainThenSortedSubfolders()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expectedNames);
    QFETCH(QStringList, expectedTexts);

    QTemporaryDir tmp;
    const QString open = tmp.path() + QStringLiteral("/album");
    makeFolders(open, folders);
    // Needed for the row without subfolders: makeFolders has nothing to create there, so the album
    // folder would be missing when makeFile and setPath want it.
    QDir().mkpath(open);
    for (const QString& f : files)
        makeFile(open + u'/' + f);

    FolderListBox box;
    QVERIFY(box.setPath(open));

    // With a temporary folder "/tmp/t", the chain is "/", "/tmp", "/tmp/t", "/tmp/t/album": rows 0
    // to 3 with depths 0 to 3. The highlight sits on row 3, and the subfolders start at row 4, all
    // with depth 4, which is chain.size().
    const QStringList chain = chainOf(open);
    QCOMPARE(box.count(), chain.size() + expectedNames.size());
    for (int row = 0; row < chain.size(); ++row) {
        QCOMPARE(box.entryPath(row), chain.at(row));
        QCOMPARE(box.entryDepth(row), row);
    }
    QCOMPARE(box.item(int(chain.size()) - 1)->text(), QStringLiteral("album"));
    QCOMPARE(box.highlightedIndex(), chain.size() - 1);
    // The current row and the selection are separate states in Qt's item views, so both are
    // checked.
    QVERIFY(box.item(box.highlightedIndex())->isSelected());

    for (int i = 0; i < expectedNames.size(); ++i) {
        const int row = int(chain.size()) + i;
        QCOMPARE(box.entryPath(row), open + u'/' + expectedNames.at(i));
        QCOMPARE(box.item(row)->text(), expectedTexts.at(i));
        QCOMPARE(box.entryDepth(row), chain.size());
    }
    // Rows outside the list are valid questions: one past the end yields an empty path, and a
    // negative row yields depth -1.
    QCOMPARE(box.entryPath(box.count()), QString());
    QCOMPARE(box.entryDepth(-1), -1);
}

void FolderListBoxTest::rootShowsAsSlash()
{
    FolderListBox box;
    QVERIFY(box.setPath(QStringLiteral("/")));
    QCOMPARE(box.path(), QStringLiteral("/"));
    QCOMPARE(box.item(0)->text(), QStringLiteral("/"));
    QCOMPARE(box.entryPath(0), QStringLiteral("/"));
    QCOMPARE(box.highlightedIndex(), 0);
    // Subfolders of the root join without a doubled slash.
    QVERIFY(box.count() > 1);
    // Relies on a system with a /tmp folder. It also proves that the join gives "/tmp" and not
    // "//tmp", which the loop below then checks for the remaining rows.
    QVERIFY(entryPaths(box).contains(QStringLiteral("/tmp")));
    for (int row = 1; row < box.count(); ++row) {
        QVERIFY(!box.entryPath(row).startsWith(QStringLiteral("//")));
        QCOMPARE(box.entryDepth(row), 1);
    }
}

void FolderListBoxTest::deeperEntriesAreDrawnFurtherRight()
{
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/b/c/sub")});
    FolderListBox box;
    box.resize(400, 600);
    QVERIFY(box.setPath(tmp.path() + QStringLiteral("/a/b/c")));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The open folder is highlighted; compare the rows above it, which are drawn alike.
    box.clearSelection();
    // The grab is taken after the window is exposed and the selection cleared. A selected row
    // would be filled with the highlight colour, and its first ink would be the row's left edge
    // whatever its depth.
    const QImage shot = box.viewport()->grab().toImage();
    // Samples a pixel near the top right corner as the background, on the assumption that the
    // short name in the first row does not reach that far in a box 400 wide.
    const QRgb background = shot.pixel(shot.width() - 2, 1);
    // Scans column by column from the left, so the first differing pixel is the leftmost one of
    // the row. A row with nothing drawn gives -1.
    auto firstInk = [&](int row) {
        const QRect r = box.visualItemRect(box.item(row));
        for (int x = r.left(); x < r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (shot.pixel(x, y) != background)
                    return x;
        return -1;
    };
    // Starting at -1 makes the strict comparison fail for a blank first row too. Each row here is
    // one level deeper than the one before, because every folder in the tree has a single child,
    // so the ink must start further right each time.
    int previous = -1;
    for (int row = 0; row < box.count(); ++row) {
        const int x = firstInk(row);
        QVERIFY2(x > previous, qPrintable(QStringLiteral("row %1 starts at %2").arg(row).arg(x)));
        previous = x;
    }
}

void FolderListBoxTest::longestNameGetsItsWidth()
{
    // Rows share one size; it must come from the widest row, wherever that stands.
    QTemporaryDir tmp;
    const QString longName(60, u'W');
    makeFolders(tmp.path(), {QStringLiteral("short/x"), QStringLiteral("long/") + longName,
                             QStringLiteral("long/zz")});
    FolderListBox box;
    box.resize(200, 300);
    // The box is laid out and shown with short names first, so that the later setPath has to
    // replace a row size that was already worked out.
    QVERIFY(box.setPath(tmp.path() + QStringLiteral("/short")));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.setPath(tmp.path() + QStringLiteral("/long")));
    // The open folder has two subfolders, the 60 W's and then "zz", so the long name is the last
    // row but one. A size taken from the first or the last row alone would be too small.
    const int row = box.count() - 2;
    QCOMPARE(box.item(row)->text(), longName);
    // A lower bound only: text plus icon, without indentation or margins, hence the strict
    // comparison below.
    const int needed = box.fontMetrics().horizontalAdvance(longName) + box.iconSize().width();
    QVERIFY2(box.visualItemRect(box.item(row)).width() > needed,
             qPrintable(QString::number(box.visualItemRect(box.item(row)).width())));
    QVERIFY(box.horizontalScrollBar()->maximum() > 0);
}

void FolderListBoxTest::foldersAndSubfoldersCarryTheirIcons()
{
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("open/sub")});
    FolderListBox box;
    QVERIFY(box.setPath(tmp.path() + QStringLiteral("/open")));
    // QIcon has no comparison by content, so both sides are rendered at 16 by 16 and compared as
    // images.
    auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage openImage = image(box.style()->standardIcon(QStyle::SP_DirOpenIcon));
    const QImage closedImage = image(box.style()->standardIcon(QStyle::SP_DirClosedIcon));
    // With equal images the checks below would pass whichever icon a row carried, so the test is
    // skipped rather than passed.
    if (openImage == closedImage)
        QSKIP("the style draws open and closed folders alike");
    // The rows up to and including the highlighted one are the chain of open folders; the last row
    // is "sub", which is listed but not open.
    for (int row = 0; row <= box.highlightedIndex(); ++row)
        QCOMPARE(image(box.item(row)->icon()), openImage);
    QCOMPARE(image(box.item(box.count() - 1)->icon()), closedImage);
}

void FolderListBoxTest::setPathRefusesWhatCannotBeOpened_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary folder; "" for none
    QTest::addColumn<bool>("withoutRights");
    QTest::newRow("missing folder") << "start/missing" << false;
    QTest::newRow("a file") << "start/file.mp3" << false;
    QTest::newRow("empty path") << "" << false;
    QTest::newRow("folder without rights") << "locked" << true;
}

void FolderListBoxTest::setPathRefusesWhatCannotBeOpened()
{
    QFETCH(QString, target);
    QFETCH(bool, withoutRights);

    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("start/sub"), QStringLiteral("locked/inner")});
    makeFile(tmp.path() + QStringLiteral("/start/file.mp3"));
    RightsBack restore;
    // Optional, so that the object exists only for the row about rights. It is created after the
    // rights are taken away and, being declared after `restore`, is destroyed before the rights
    // are put back.
    std::optional<AsOrdinaryUser> user;
    if (withoutRights) {
        restore.path = tmp.path() + u'/' + target;
        QVERIFY(removeRights(restore.path));
        user.emplace(tmp.path());
        QVERIFY(user->active());
    }

    FolderListBox box;
    const QString start = tmp.path() + QStringLiteral("/start");
    // A good folder is opened first so that there is something to lose: the refusal below has to
    // leave path, entries and highlight alone and send no signal.
    QVERIFY(box.setPath(start));
    const QStringList before = entryPaths(box);
    QSignalSpy changed(&box, &FolderListBox::pathChanged);

    QVERIFY(!box.setPath(target.isEmpty() ? QString() : tmp.path() + u'/' + target));
    QCOMPARE(box.path(), start);
    QCOMPARE(entryPaths(box), before);
    QCOMPARE(box.entryPath(box.highlightedIndex()), start);
    QCOMPARE(changed.count(), 0);
}

void FolderListBoxTest::pathChangedOncePerRealChange()
{
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/b")});
    const QString a = tmp.path() + QStringLiteral("/a");
    const QString b = a + QStringLiteral("/b");

    FolderListBox box;
    QCOMPARE(box.path(), QString());
    QSignalSpy changed(&box, &FolderListBox::pathChanged);

    struct Step {
        QString given;
        QString expectedPath;
        int expectedSignals;
    };
    // The spy is not cleared between steps, so the third value is a running total. It goes to 1 on
    // opening a, stays there for three other spellings of a, becomes 2 on opening b, stays 2 for
    // the missing folder, and ends at 3 with the root, for which "//" is just another spelling.
    const QList<Step> steps{
        {a, a, 1},
        {a, a, 1},                               // same folder again
        {a + u'/', a, 1},                        // trailing slash is the same folder
        {b + QStringLiteral("/./.."), a, 1},     // so is a spelling with dots
        {b, b, 2},
        {tmp.path() + QStringLiteral("/none"), b, 2},
        {QStringLiteral("/"), QStringLiteral("/"), 3},
        {QStringLiteral("//"), QStringLiteral("/"), 3},
    };
    for (const Step& step : steps) {
        // The result is ignored on purpose, since one of the steps is a refusal; the path and the
        // count tell what happened.
        box.setPath(step.given);
        QCOMPARE(box.path(), step.expectedPath);
        QCOMPARE(changed.count(), step.expectedSignals);
    }
    // Rereading the same folder is no change of path, so the total stays at 3.
    box.refresh();
    QCOMPARE(changed.count(), 3);
}

void FolderListBoxTest::ownerSeesTheNewEntriesWhenTold()
{
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/b")});
    FolderListBox box;
    QString seen;
    // The lambda asks the box while the signal is being sent. It sees the new folder in both
    // halves only if the rows, the highlight and the path are all up to date before pathChanged
    // goes out.
    connect(&box, &FolderListBox::pathChanged, &box,
            [&] { seen = box.entryPath(box.highlightedIndex()) + u'|' + box.path(); });
    const QString b = tmp.path() + QStringLiteral("/a/b");
    QVERIFY(box.setPath(b));
    QCOMPARE(seen, b + u'|' + b);
}

void FolderListBoxTest::entryAboveHighlighted_data()
{
    QTest::addColumn<QString>("open");       // relative to the temporary folder, or absolute
    QTest::addColumn<int>("highlightShift"); // rows the highlight moves from the open folder
    QTest::addColumn<QString>("expected");   // relative to the temporary folder, or absolute

    // The subfolders of "a" are "a/b" and "a/c", right below it. A shift of 1 highlights "a/b"
    // with "a" above it, and a shift of 2 highlights "a/c" with "a/b" above it. So the answer is
    // the row above, which is the parent only in some cases. At the root there is none, and the
    // result is empty.
    QTest::newRow("open folder: its parent") << "a/b" << 0 << "a";
    QTest::newRow("first subfolder: the open folder") << "a" << 1 << "a";
    QTest::newRow("second subfolder: the first") << "a" << 2 << "a/b";
    QTest::newRow("root") << "/" << 0 << "";
}

void FolderListBoxTest::entryAboveHighlighted()
{
    QFETCH(QString, open);
    QFETCH(int, highlightShift);
    QFETCH(QString, expected);

    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/b"), QStringLiteral("a/c")});
    // An empty text stays empty, so that the root row expects no entry at all, not the temporary
    // folder with a slash behind it.
    auto resolve = [&](const QString& p) {
        return p.isEmpty() || p.startsWith(u'/') ? p : tmp.path() + u'/' + p;
    };
    FolderListBox box;
    QVERIFY(box.setPath(resolve(open)));
    box.setCurrentRow(box.highlightedIndex() + highlightShift);
    QCOMPARE(box.entryAboveHighlighted(), resolve(expected));
}

void FolderListBoxTest::userOpensEntries_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("opens");
    QTest::newRow("double click") << "double click" << true;
    QTest::newRow("Return") << "Return" << true;
    QTest::newRow("Enter") << "Enter" << true;
    QTest::newRow("single click only highlights") << "click" << false;
    QTest::newRow("clicks below the entries keep the highlight")
        << "click below the entries" << false;
}

void FolderListBoxTest::userOpensEntries()
{
    QFETCH(QString, action);
    QFETCH(bool, opens);

    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/one"), QStringLiteral("a/two")});
    const QString a = tmp.path() + QStringLiteral("/a");
    const QString two = a + QStringLiteral("/two");

    FolderListBox box;
    box.resize(300, 400);
    QVERIFY(box.setPath(a));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changed(&box, &FolderListBox::pathChanged);

    const int row = rowOf(box, two);
    // The centre is in viewport coordinates, which is why mouse events go to the viewport, while
    // key events are sent to the box itself.
    const QPoint at = box.visualItemRect(box.item(row)).center();
    if (action == QLatin1String("double click")) {
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, at);
    } else if (action == QLatin1String("click")) {
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, at);
    } else if (action == QLatin1String("click below the entries")) {
        const QPoint below(at.x(), box.visualItemRect(box.item(box.count() - 1)).bottom() + 20);
        // Makes sure that the point, 20 pixels under the last row, really hits no entry; otherwise
        // the clicks would test something else.
        QVERIFY(!box.indexAt(below).isValid());
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, below);
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, below);
    } else {
        box.setCurrentRow(row);
        // Return and the Enter key of the number pad are different key codes in Qt, so each has
        // its own row in the table.
        QTest::keyClick(&box, action == QLatin1String("Enter") ? Qt::Key_Enter : Qt::Key_Return);
    }

    if (opens) {
        QCOMPARE(box.path(), two);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box.entryPath(box.highlightedIndex()), two);
    } else {
        QCOMPARE(box.path(), a);
        QCOMPARE(changed.count(), 0);
        // A click on "two" moves the highlight there, while clicks on the empty area leave it on
        // the open folder. In both cases that row must also still be selected.
        const int expected = action == QLatin1String("click") ? row : rowOf(box, a);
        QCOMPARE(box.highlightedIndex(), expected);
        QVERIFY(box.item(expected)->isSelected());
    }
}

void FolderListBoxTest::keyboardMovesTheHighlightOnly()
{
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/x"), QStringLiteral("a/y")});
    const QString a = tmp.path() + QStringLiteral("/a");
    FolderListBox box;
    QVERIFY(box.setPath(a));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changed(&box, &FolderListBox::pathChanged);
    const int openRow = box.highlightedIndex();

    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.highlightedIndex(), openRow + 1);
    // Two steps up from openRow + 1 lead to openRow - 1, the parent of the open folder; this row
    // exists because the open folder is not the root.
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(box.highlightedIndex(), openRow - 1);
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.highlightedIndex(), box.count() - 1);
    QTest::keyClick(&box, Qt::Key_Home);
    QCOMPARE(box.highlightedIndex(), 0);
    QCOMPARE(box.path(), a);
    QCOMPARE(changed.count(), 0);

    // The first key in this test that opens something, so path and signal count change here and
    // not before.
    QTest::keyClick(&box, Qt::Key_Return); // the root, highlighted by Home
    QCOMPARE(box.path(), QStringLiteral("/"));
    QCOMPARE(changed.count(), 1);
}

void FolderListBoxTest::unopenableEntryStaysAndOpensNothing()
{
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/locked/inner"), QStringLiteral("a/open")});
    const QString a = tmp.path() + QStringLiteral("/a");
    RightsBack restore{a + QStringLiteral("/locked")};
    QVERIFY(removeRights(restore.path));
    const AsOrdinaryUser user(tmp.path());
    QVERIFY(user.active());

    FolderListBox box;
    QVERIFY(box.setPath(a));
    // The locked folder is still listed, because listing "a" needs no rights on its subfolders.
    // The row is kept to show that the failed opening neither removes nor moves the entry.
    const int row = rowOf(box, restore.path);
    QVERIFY(row > box.highlightedIndex());
    QSignalSpy changed(&box, &FolderListBox::pathChanged);
    box.setCurrentRow(row);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.path(), a);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(rowOf(box, restore.path), row);
}

void FolderListBoxTest::refreshFollowsTheDisk()
{
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/keep"), QStringLiteral("a/gone")});
    const QString a = tmp.path() + QStringLiteral("/a");
    FolderListBox box;
    QVERIFY(box.setPath(a));
    box.setCurrentRow(rowOf(box, a + QStringLiteral("/keep")));

    QVERIFY(QDir(a + QStringLiteral("/gone")).removeRecursively());
    makeFolders(a, {QStringLiteral("Added")});
    QSignalSpy changed(&box, &FolderListBox::pathChanged);
    // After the reread the subfolders are "Added" and "keep", with "gone" dropped. The highlight
    // has to remain on "keep", and since the open folder is the same, no pathChanged is sent.
    box.refresh();

    const int open = rowOf(box, a);
    QCOMPARE(entryPaths(box).mid(open + 1),
             (QStringList{a + QStringLiteral("/Added"), a + QStringLiteral("/keep")}));
    QCOMPARE(box.entryPath(box.highlightedIndex()), a + QStringLiteral("/keep"));
    QCOMPARE(changed.count(), 0);

    // A highlighted entry that went away gives the highlight back to the open folder.
    QVERIFY(QDir(a + QStringLiteral("/keep")).removeRecursively());
    box.refresh();
    QCOMPARE(box.highlightedIndex(), open);

    // Opening an entry that vanished since the list was read drops it and stays put.
    const QString added = a + QStringLiteral("/Added");
    // The list has not been reread since the folder was deleted, so the entry still has a row to
    // highlight. Return then finds it missing and drops it, unlike the locked folder in
    // unopenableEntryStaysAndOpensNothing, which exists and stays.
    const int addedRow = rowOf(box, added);
    QVERIFY(QDir(added).removeRecursively());
    box.setCurrentRow(addedRow);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.path(), a);
    QCOMPARE(rowOf(box, added), -1);
    QCOMPARE(changed.count(), 0);
}

void FolderListBoxTest::vanishedOpenFolderKeepsWhatItCan()
{
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/b/c")});
    const QString b = tmp.path() + QStringLiteral("/a/b");
    FolderListBox box;
    QVERIFY(box.setPath(b));
    QVERIFY(QDir(b).removeRecursively());

    // The open folder is gone from disk, yet path, chain and highlight remain; only the subfolder
    // "c" disappears from the rows.
    box.refresh();
    QCOMPARE(box.path(), b);
    QCOMPARE(entryPaths(box), chainOf(b));
    QCOMPARE(box.entryPath(box.highlightedIndex()), b);

    // The box still reports b as its path, but asking for it again fails: being the current path
    // does not spare a folder the check on disk. The existing parent can still be opened, so the
    // user is not stuck.
    QVERIFY(!box.setPath(b));
    QVERIFY(box.setPath(tmp.path() + QStringLiteral("/a")));
}

void FolderListBoxTest::dropsAreHandedOn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("file list") << "urls" << true;
    QTest::newRow("text") << "text" << true;
    QTest::newRow("other data") << "image" << false;
}

void FolderListBoxTest::dropsAreHandedOn()
{
    QFETCH(QString, kind);
    QFETCH(bool, taken);

    // Lives on the stack until the end of the test. The events and the spy hold only its address,
    // and the last check on the pointer relies on that.
    QMimeData data;
    if (kind == QLatin1String("urls"))
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/a b.mp3"))});
    else if (kind == QLatin1String("text"))
        data.setText(QStringLiteral("file:/music"));
    else
        data.setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));

    FolderListBox box;
    QVERIFY(box.setPath(QStringLiteral("/")));
    QVERIFY(box.acceptDrops());
    QVERIFY(box.viewport()->acceptDrops());
    QSignalSpy dropped(&box, &FolderListBox::dropped);

    const QPoint at(5, 5);
    // Enter, move and drop are sent by hand to the viewport in the order of a real drag, and each
    // must give the same answer. A refusal at any stage has to show in that event's accepted flag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &enter);
    QCOMPARE(enter.isAccepted(), taken);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &move);
    QCOMPARE(move.isAccepted(), taken);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &drop);
    QCOMPARE(drop.isAccepted(), taken);

    // Counted after all three events, so a signal sent on enter or move as well would raise the
    // total above 1.
    QCOMPARE(dropped.count(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(dropped.at(0).at(0).value<const QMimeData*>(), &data);
    QCOMPARE(box.path(), QStringLiteral("/")); // the drop is the owner's to act on
}

void FolderListBoxTest::rightPressAsksForTheMenu()
{
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {QStringLiteral("a/x")});
    const QString a = tmp.path() + QStringLiteral("/a");
    FolderListBox box;
    box.resize(300, 400);
    QVERIFY(box.setPath(a));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy asked(&box, &FolderListBox::contextMenuRequested);
    QSignalSpy changed(&box, &FolderListBox::pathChanged);

    const int row = rowOf(box, a + QStringLiteral("/x"));
    const QPoint at = box.visualItemRect(box.item(row)).center();
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(asked.count(), 0);
    // Moves the highlight away from "x", where the left click put it, so that the check after the
    // right press proves that the press itself moved it back.
    box.setCurrentRow(0);

    QTest::mousePress(box.viewport(), Qt::RightButton, {}, at);
    // Checked before the release: the request comes with the press, and it carries screen
    // coordinates, ready for placing a menu.
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toPoint(), box.viewport()->mapToGlobal(at));
    QCOMPARE(box.highlightedIndex(), row); // the menu acts on the entry pressed
    QTest::mouseRelease(box.viewport(), Qt::RightButton, {}, at);

    // The menu event the system sends after the press asks for nothing more.
    QContextMenuEvent mouseMenu(QContextMenuEvent::Mouse, at, box.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(box.viewport(), &mouseMenu);
    QCOMPARE(asked.count(), 1);

    // The menu key asks at the highlighted entry.
    QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    // The event is built with an empty point, so the position cannot come from it; the box has to
    // use the centre of the highlighted row, which is still the row of "x".
    QCoreApplication::sendEvent(box.viewport(), &keyMenu);
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked.at(1).at(0).toPoint(),
             box.viewport()->mapToGlobal(box.visualItemRect(box.item(row)).center()));
    QCOMPARE(box.path(), a);
    QCOMPARE(changed.count(), 0);
}

// Supplies main with a QApplication, which widgets need. The .moc include below is required
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(FolderListBoxTest)
#include "folder_list_box_test.moc"
