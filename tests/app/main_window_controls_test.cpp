/*
 * Builds the main window once on a fake platform and inspects it before start-up has loaded a
 * folder. A table lists the controls by object name with the class and start state expected of
 * each, and further tests cover menu order, the cutting of long values and the window's size. All
 * of them share the one window, which is never shown, so a test that changes a control has to put
 * it back.
 */
#include "common/program_state.h"
#include "app/ui/panel_box.h"
#include "support/main_window_harness.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <QTimer>

// Every control of the main window is there under its name, in its start state.
class MainWindowControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void controls_data();
    void controls();
    void menus();
    void panelBoxesShowLongValuesWhole();
    void windowGrowsFromItsDesignSizeAndHidesTheHelpers();

private:
    // Before start-up loads a folder: the state the window is created in.
    std::unique_ptr<FakePlatform> fake_;
    // Members are destroyed in reverse order: the window goes first, while the environment and the
    // platform it was built on still exist.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<frmMain> window_;
};

void MainWindowControlsTest::initTestCase()
{
    // The environment comes before the window, so that whatever the window's constructor reads is
    // read inside it.
    env_ = std::make_unique<TestEnvironment>();
    fake_ = std::make_unique<FakePlatform>();
    window_ = std::make_unique<frmMain>(fake_->platform);
}

void MainWindowControlsTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
    // The control's name is also the row's tag, so a failure names the control concerned.
    const auto row = [](const char* name, const char* cls, bool enabled, bool shown) {
        QTest::newRow(name) << QString(name) << QString(cls) << enabled << shown;
    };
    row("cmdTrucco", "QPushButton", true, true);
    row("cmdSearch", "QPushButton", true, true);
    row("CboURL", "QComboBox", true, true);
    row("cmdUp", "QPushButton", true, true);
    row("cmdRefr", "QPushButton", true, true);
    row("cmdClear", "QPushButton", false, true);
    row("cmdDir", "QPushButton", true, true);
    row("cmdExp", "QPushButton", true, true);
    row("cmdHelp", "QPushButton", true, true);
    row("cmdAbout", "QPushButton", true, true);
    row("Drive1", "DriveListBox", true, true);
    row("Dir1", "FolderListBox", true, true);
    row("ListInput", "QTreeView", true, true);
    row("LabFondo", "QLabel", true, true);
    row("LabWait", "QLabel", true, true);
    row("chkAll", "QCheckBox", true, true);
    row("LabCount", "QLabel", true, false);
    row("cmdMoveTop", "QPushButton", true, true);
    row("cmdMoveUp", "QPushButton", true, true);
    row("cmdMoveDown", "QPushButton", true, true);
    row("cmdMoveBottom", "QPushButton", true, true);
    row("ScrPos", "QScrollBar", false, false);
    row("cmdTag", "QPushButton", false, true);
    row("cmdNumera", "QPushButton", false, true);
    row("cmdSort", "QPushButton", false, true);
    row("cmdUndo", "QPushButton", false, true);
    row("cmdHalt", "QPushButton", true, false);
    row("FraPlayer", "QGroupBox", true, true);
    for (const char* box : {"txtFil", "txtTit", "txtArtist", "txtAlbum", "txtGenre", "txtComment", "txtTrk",
                            "txtYea", "txtTime", "txtDim", "txtDat"})
        row(box, "QLineEdit", true, true);
    row("txtPlay", "QLineEdit", true, true);
    row("LabPlay", "QLabel", true, true);
    row("LabMusic", "QLabel", true, false);
    // A timer is no widget, so its last two values are not compared; the row checks that it exists
    // and has this class.
    row("Timer1", "QTimer", true, true);
    row("CmdPlay", "QPushButton", false, true);
    row("cmdTagSmall", "QPushButton", false, true);
    row("ProgressBar1", "QProgressBar", true, false);
    row("ShaPallino", "QWidget", true, false);
    row("LabStatus", "QLabel", true, true);
    row("ImgLogo", "QLabel", true, true);
    row("Label5", "QLabel", true, true);
    row("LabTag", "QLabel", true, true);
    for (const char* link : {"LabMid", "ImageMid", "LabAud", "ImageAud"})
        row(link, "QLabel", true, true);
    // A popup menu is a window of its own and counts as hidden until it is opened, hence false
    // here.
    row("SFPOPUP", "QMenu", true, false);
    row("DIRPOPUP", "QMenu", true, false);
}

void MainWindowControlsTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);
    // Searched as a plain QObject, because the table also holds a timer; the search goes through
    // all levels of children.
    QObject* control = window_->findChild<QObject*>(name);
    QVERIFY2(control, qPrintable(name));
    // The exact class name is compared, so a subclass that declares its own Q_OBJECT would fail a
    // row that names its base class.
    QCOMPARE(QString(control->metaObject()->className()), className);
    if (auto* w = qobject_cast<QWidget*>(control)) {
        QCOMPARE(w->isEnabled(), enabled);
        // isVisible() would be false for every control, since the window itself is not shown.
        // isHidden() tells whether the control itself is hidden, which is what would count once
        // the window opens.
        QCOMPARE(!w->isHidden(), shown);
    }
    // Holds for every line edit in the table, txtPlay included: the user cannot type in it and it
    // starts empty.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        QVERIFY(edit->isReadOnly() && edit->text().isEmpty());
}

void MainWindowControlsTest::menus()
{
    QStringList listMenu;
    for (QAction* a : window_->findChild<QMenu*>("SFPOPUP")->actions())
        if (!a->isSeparator())
            listMenu.append(a->objectName());
    // The order counts as well as the names, since the lists are compared entry by entry.
    QCOMPARE(listMenu, QStringList({"mnuTag", "mnuPlay", "mnuStop", "mnuExpl", "mnuOrder", "mnuCols", "mnuMove",
                                    "mnuSave", "SFRename", "SFDelete"}));
    QStringList sortMenu;
    for (QAction* a : window_->findChild<QMenu*>("mnuOrderMenu")->actions())
        if (!a->isSeparator())
            sortMenu.append(a->objectName());
    QCOMPARE(sortMenu, QStringList({"mnuOrdFree", "mnuOrdExt", "mnuOrdName", "mnuOrdSize", "mnuOrdDate", "mnuOrdTrk",
                                    "mnuOrdTitle", "mnuOrdAuthor", "mnuOrdAlbum", "mnuOrdYear", "mnuOrdGenre",
                                    "mnuOrdComm"}));
    // actions() returns invisible actions too, so mnuOrdExt stands in the list above although the
    // user does not see it.
    QVERIFY(!window_->findChild<QAction*>("mnuOrdExt")->isVisible());
    QStringList folderMenu;
    // Separators are not skipped here: one added to this menu would put another entry in the list
    // and fail the comparison.
    for (QAction* a : window_->findChild<QMenu*>("DIRPOPUP")->actions())
        folderMenu.append(a->objectName());
    QCOMPARE(folderMenu, QStringList({"mnuDirOpen", "mnuDirExpl"}));
}

void MainWindowControlsTest::panelBoxesShowLongValuesWhole()
{
    auto* title = window_->findChild<QLineEdit*>("txtTit");
    // A 10-character caption and 300 letters make 310 characters, far more than the box has room
    // for.
    const QString longValue = "Title   : " + QString(300, u'x');
    title->setText(longValue);
    QCOMPARE(title->text(), longValue);
    // Too long for the box: shown cut with an ellipsis, and whole in the tooltip.
    const QString shown = static_cast<PanelBox*>(title)->shownText();
    // 0x2026 is the ellipsis character. The shown text must end in it and be shorter than the 310
    // characters, while text() still returns them all.
    QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() < longValue.size(), qPrintable(shown));
    QVERIFY(shown.startsWith("Title   : x"));
    QCOMPARE(title->toolTip(), " " + longValue + " ");
    // A value that fits must also remove the tooltip left by the long one, or the box would go on
    // showing the earlier title there.
    title->setText("Title   : short");
    QCOMPARE(static_cast<PanelBox*>(title)->shownText(), QString("Title   : short"));
    QVERIFY(title->toolTip().isEmpty());
    // The window is shared, and controls() expects this box to be empty.
    title->clear();
}

void MainWindowControlsTest::windowGrowsFromItsDesignSizeAndHidesTheHelpers()
{
    QCOMPARE(window_->objectName(), QString("frmMain"));
    QCOMPARE(window_->windowTitle(), QString(" Vardel"));
    QCOMPARE(window_->size(), QSize(780, 560));
    // The design size is also the minimum: the window can grow from 780 by 560 but not shrink
    // below it.
    QCOMPARE(window_->minimumSize(), QSize(780, 560));
    QVERIFY(window_->maximumWidth() > 780 && window_->maximumHeight() > 560);
    QVERIFY(window_->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window_->isHidden()); // shown only at the end of start-up
    auto* trucco = window_->findChild<QWidget*>("cmdTrucco");
    // The table lists cmdTrucco as not hidden; it stays out of sight because its place lies wholly
    // outside the window's area.
    QVERIFY(!window_->rect().intersects(trucco->geometry()));
    // The ampersand of the batch title shows once.
    QCOMPARE(window_->findChild<QLabel*>("LabTag")->text(), QString("Tag Edit & Rename"));
}

QTEST_MAIN(MainWindowControlsTest)
#include "main_window_controls_test.moc"
