/*
 * Checks the rules of a start and of the keyboard by feeding plain values in and comparing the
 * results; no window is opened, which is why a main without a GUI application is enough. Qt Test
 * runs each table test once per row of the function with the same name and the ending _data. The
 * names given to QFETCH must match the column names there, and the values of a row must follow the
 * order of the columns.
 */
#include "app/command_line.h"
#include "app/key_routing.h"
#include "app/window_placement.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class StartRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void commandLineFolder();
    void placement_data();
    void placement();
    void keys_data();
    void keys();
    void escapeAndTheFilterBox_data();
    void escapeAndTheFilterBox();
};

void StartRulesTest::commandLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("folder");
    // Stays empty unless the line carries the marker *X##: a plain file path yields just its
    // folder, and the file in it is not selected.
    QTest::addColumn<QString>("fileToSelect");
    QTest::addColumn<bool>("restart");
    QTest::newRow("file path opens its folder") << "/music/rock/a.mp3" << "/music/rock" << "" << false;
    QTest::newRow("restart marker names the file") << "/music/rock/a.mp3 *X##" << "/music/rock" << "a.mp3" << true;
    // Blanks do not end the path. With the marker at the end taken off, the rest splits at its
    // last slash into "/music/my songs" and "b c.mp3".
    QTest::newRow("blanks in the path") << "/music/my songs/b c.mp3 *X##" << "/music/my songs" << "b c.mp3" << true;
    // A relative path lies in the working folder (the second argument below).
    QTest::newRow("no separator opens the working folder") << "a.mp3" << "/opt/vardel" << "" << false;
    QTest::newRow("relative path in a subfolder") << "My Music/a.mp3" << "/opt/vardel/My Music" << "" << false;
    // Joined to the working folder this is /opt/vardel/../x/a.mp3. The dot part takes vardel away,
    // so the folder comes out as /opt/x.
    QTest::newRow("relative path upwards") << "../x/a.mp3" << "/opt/x" << "" << false;
    // The root keeps its slash; cutting the text before the last separator would leave an empty
    // folder.
    QTest::newRow("file in the root") << "/a.mp3" << "/" << "" << false;
    QTest::newRow("quoted path") << "\"/music/x.mp3\"" << "/music" << "" << false;
    // With no slash in the text, x lies in the working folder, and the marker still makes it the
    // file to select.
    QTest::newRow("marker alone is no restart of a named file") << "x *X##" << "/opt/vardel" << "x" << true;
}

void StartRulesTest::commandLine()
{
    QFETCH(QString, line);
    QFETCH(QString, folder);
    QFETCH(QString, fileToSelect);
    QFETCH(bool, restart);
    const StartRequest r = parseCommandLine(line, "/opt/vardel");
    QCOMPARE(r.folder, folder);
    QCOMPARE(r.fileToSelect, fileToSelect);
    QCOMPARE(r.restartMode, restart);
}

void StartRulesTest::commandLineFolder()
{
    QTemporaryDir dir;
    // This folder has to exist on the disk. By its text alone "Album One" could be a file name,
    // and then the last part would be dropped as it is for "My Music/a.mp3" in the table.
    QVERIFY(QDir(dir.path()).mkdir("Album One"));
    const QString folder = dir.path() + "/Album One";
    // A folder named on the command line is the folder to list.
    QCOMPARE(parseCommandLine(folder, "/opt/vardel").folder, folder);
    // Joining puts one blank between the arguments and adds no quotes, so the path's own blank
    // looks the same as the one before the marker. The next check shows that parsing still gets
    // the name back whole.
    QCOMPARE(joinCommandLine({"/music/a b.mp3", "*X##"}), QString("/music/a b.mp3 *X##"));
    QCOMPARE(parseCommandLine(joinCommandLine({"/music/a b.mp3", "*X##"}), "/x").fileToSelect, QString("a b.mp3"));
}

void StartRulesTest::placement_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    // For the window of 780 by 560 used in placement(): (1920 - 780) / 2 = 570 and (1080 - 560) /
    // 2 = 260.
    QTest::newRow("centred") << QRect(0, 0, 1920, 1080) << QPoint(570, 260);
    // The origin of the area is added to the centring: 100 + (1000 - 780) / 2 = 210 and 40 + (800
    // - 560) / 2 = 160.
    QTest::newRow("offset work area") << QRect(100, 40, 1000, 800) << QPoint(210, 160);
    // Centring would give 10 - 90 = -80 and 20 - 80 = -60, outside the area, so the window starts
    // at the area's top left corner instead.
    QTest::newRow("smaller than the window") << QRect(10, 20, 600, 400) << QPoint(10, 20);
    QTest::newRow("no work area") << QRect(0, 0, 0, 0) << QPoint(0, 0);
}

void StartRulesTest::placement()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    QCOMPARE(placeWindow(area, QSize(780, 560)), expected);
}

void StartRulesTest::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("undoEnabled");
    QTest::addColumn<int>("action");
    // Independent of the action: Enter and F4 start something and still pass on, while Ctrl+Z with
    // nothing to undo starts nothing and is held back.
    QTest::addColumn<bool>("swallowed");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+Z undoes when enabled") << int(Qt::Key_Z) << ctrl << true << int(KeyAction::Undo) << true;
    QTest::newRow("Ctrl+Z swallowed when disabled") << int(Qt::Key_Z) << ctrl << false << int(KeyAction::None) << true;
    QTest::newRow("Ctrl+H opens the history") << int(Qt::Key_H) << ctrl << false << int(KeyAction::History) << true;
    QTest::newRow("Ctrl+Shift+Z is not Undo") << int(Qt::Key_Z) << (ctrl | shift) << true << int(KeyAction::None) << false;
    QTest::newRow("Alt+F4 closes") << int(Qt::Key_F4) << alt << false << int(KeyAction::Close) << true;
    // Alt decides for F4: with it the window closes, with Ctrl or no modifier the path box gets
    // the focus. F2, in contrast, renames with Shift and Ctrl as well.
    QTest::newRow("F4 focuses the path box") << int(Qt::Key_F4) << none << false << int(KeyAction::FocusPathBox) << false;
    QTest::newRow("Ctrl+F4 focuses the path box") << int(Qt::Key_F4) << ctrl << false << int(KeyAction::FocusPathBox) << false;
    QTest::newRow("F2 renames") << int(Qt::Key_F2) << none << false << int(KeyAction::Rename) << true;
    QTest::newRow("Shift+F2 renames") << int(Qt::Key_F2) << shift << false << int(KeyAction::Rename) << true;
    QTest::newRow("Ctrl+F2 renames") << int(Qt::Key_F2) << ctrl << false << int(KeyAction::Rename) << true;
    QTest::newRow("Alt+R renames") << int(Qt::Key_R) << alt << false << int(KeyAction::Rename) << true;
    QTest::newRow("Alt+Del deletes") << int(Qt::Key_Delete) << alt << false << int(KeyAction::Delete) << true;
    QTest::newRow("Alt+D deletes") << int(Qt::Key_D) << alt << false << int(KeyAction::Delete) << true;
    QTest::newRow("Del alone passes on") << int(Qt::Key_Delete) << none << false << int(KeyAction::None) << false;
    QTest::newRow("F5 refreshes") << int(Qt::Key_F5) << none << false << int(KeyAction::Refresh) << true;
    QTest::newRow("Enter opens the path box text") << int(Qt::Key_Return) << none << false << int(KeyAction::OpenPathBox) << false;
    // The keypad's Enter has a key code of its own and arrives with KeypadModifier set, so a rule
    // for Key_Return without modifiers would miss it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << int(KeyAction::OpenPathBox) << false;
    QTest::newRow("F12 language") << int(Qt::Key_F12) << none << false << int(KeyAction::ChooseLanguage) << true;
    QTest::newRow("Alt+M move") << int(Qt::Key_M) << alt << false << int(KeyAction::MoveTo) << true;
    QTest::newRow("Alt+S copy") << int(Qt::Key_S) << alt << false << int(KeyAction::CopyTo) << true;
    QTest::newRow("Alt+E explore") << int(Qt::Key_E) << alt << false << int(KeyAction::Explore) << true;
    QTest::newRow("Alt+O about, not swallowed") << int(Qt::Key_O) << alt << false << int(KeyAction::About) << false;
    // Alt+M moves, but Ctrl held as well makes it another key. Some keyboards report AltGr as
    // Ctrl+Alt, and typing with it must not start a command.
    QTest::newRow("Ctrl+Alt+M passes on") << int(Qt::Key_M) << (ctrl | alt) << false << int(KeyAction::None) << false;
    QTest::newRow("plain letter passes on") << int(Qt::Key_A) << none << false << int(KeyAction::None) << false;
}

void StartRulesTest::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, undoEnabled);
    QFETCH(int, action);
    QFETCH(bool, swallowed);
    KeyContext context;
    context.undoEnabled = undoEnabled;
    const KeyRoute route = routeKey(key, Qt::KeyboardModifiers(modifiers), context);
    QCOMPARE(int(route.action), action);
    QCOMPARE(route.swallowed, swallowed);
}

// Escape has two possible jobs, and the focus settles which comes first. With a preview held and a
// filter typed, it clears the filter when the box has the focus and stops the preview otherwise.
void StartRulesTest::escapeAndTheFilterBox_data()
{
    QTest::addColumn<bool>("previewHolds");
    QTest::addColumn<bool>("filterTyped");
    QTest::addColumn<bool>("filterFocused");
    QTest::addColumn<int>("action");
    QTest::newRow("typed into the box: clears it") << true << true << true << int(KeyAction::ClearFilter);
    QTest::newRow("elsewhere: the preview first") << true << true << false << int(KeyAction::StopPreview);
    QTest::newRow("elsewhere, nothing playing: clears") << false << true << false << int(KeyAction::ClearFilter);
    QTest::newRow("empty box: the preview") << true << false << true << int(KeyAction::StopPreview);
    QTest::newRow("nothing to do") << false << false << false << int(KeyAction::None);
}

void StartRulesTest::escapeAndTheFilterBox()
{
    QFETCH(bool, previewHolds);
    QFETCH(bool, filterTyped);
    QFETCH(bool, filterFocused);
    QFETCH(int, action);
    KeyContext context;
    context.previewHoldsFile = previewHolds;
    context.filterTyped = filterTyped;
    context.filterFocused = filterFocused;
    const KeyRoute route = routeKey(Qt::Key_Escape, Qt::NoModifier, context);
    QCOMPARE(int(route.action), action);
    // Holds for the row "nothing to do" too: Escape is kept from going further even when it has no
    // action.
    QVERIFY(route.swallowed);
    // Ctrl+F is tried with the same context, so no mix of preview, filter text and focus in the
    // table may keep it from reaching the filter box.
    QCOMPARE(int(routeKey(Qt::Key_F, Qt::ControlModifier, context).action), int(KeyAction::FocusFilter));
}

QTEST_GUILESS_MAIN(StartRulesTest)
#include "start_rules_test.moc"
