#include "common/program_state.h"
#include "common/settings_store.h"
#include "app/ui/language_choice.h"
#include "app/window_placement.h"
#include "browse/ui/folder_list_box.h"
#include "order/ui/sort_dialog.h"
#include "support/main_window_harness.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

// The main window grows with the screen and comes back at the size it was closed with;
// dialogs keep their design sizes but never cut their titles.
class WindowSizeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingSizeStaysWithinTheWorkArea_data();
    void openingSizeStaysWithinTheWorkArea();
    void largerWindowGivesTheListsAndPanelRoom();
    void panelLinesShowWholeInAnyFont_data();
    void panelLinesShowWholeInAnyFont();
    void sizeAndMaximisedStateComeBack();
    void dialogTitlesShowWhole();
};

void WindowSizeTest::openingSizeStaysWithinTheWorkArea_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<QSize>("expected");
    const QSize none;
    QTest::newRow("first run") << none << QSize(1920, 1080) << QSize(780, 560);
    QTest::newRow("stored") << QSize(1200, 900) << QSize(1920, 1080) << QSize(1200, 900);
    QTest::newRow("screen now smaller") << QSize(1800, 1000) << QSize(1280, 720) << QSize(1280, 720);
    QTest::newRow("below the minimum") << QSize(300, 200) << QSize(1920, 1080) << QSize(780, 560);
    QTest::newRow("tiny screen keeps the minimum") << QSize(1000, 800) << QSize(640, 480) << QSize(780, 560);
    QTest::newRow("unknown work area") << QSize(1000, 800) << QSize(0, 0) << QSize(1000, 800);
}

void WindowSizeTest::openingSizeStaysWithinTheWorkArea()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, workArea);
    QFETCH(QSize, expected);
    const std::optional<QSize> given = stored.isValid() ? std::optional<QSize>(stored) : std::nullopt;
    QCOMPARE(openingSize(given, QSize(780, 560), workArea), expected);
}

void WindowSizeTest::largerWindowGivesTheListsAndPanelRoom()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/songs";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    h.startOn(folder);
    frmMain& w = *h.window;
    QCOMPARE(w.size(), QSize(780, 560));
    const QRect list = w.ListInput->geometry();
    const QRect folders = w.Dir1->geometry();
    const QRect panel = w.FraPlayer->geometry();
    const QRect title = w.txtTit->geometry();
    const QRect about = w.cmdAbout->geometry();
    const QRect path = w.CboURL->geometry();
    const int nameColumn = w.ListInput->columnWidth(0);
    const int dateColumn = w.ListInput->columnWidth(2);

    w.resize(1180, 860);
    QCOMPARE(w.size(), QSize(1180, 860));
    // The lists take the extra width between them and all of the extra height.
    QCOMPARE(w.ListInput->width() + w.Dir1->width(), list.width() + folders.width() + 400);
    QVERIFY(w.ListInput->width() > list.width() && w.Dir1->width() > folders.width());
    QCOMPARE(w.ListInput->height(), list.height() + 300);
    QCOMPARE(w.Dir1->height(), folders.height() + 300);
    QVERIFY(w.ListInput->x() >= w.Dir1->geometry().right());
    // Name, size and date now show whole side by side.
    QVERIFY(w.ListInput->columnWidth(0) + w.ListInput->columnWidth(1) + w.ListInput->columnWidth(2)
            <= w.ListInput->viewport()->width());
    QVERIFY(w.ListInput->columnWidth(0) > nameColumn);
    // The date already showed whole; the name takes the extra width.
    QVERIFY(w.ListInput->columnWidth(2) >= dateColumn);
    // The panel takes the extra width, below the lists.
    QCOMPARE(w.FraPlayer->width(), panel.width() + 400);
    QCOMPARE(w.FraPlayer->height(), panel.height());
    QCOMPARE(w.FraPlayer->y(), panel.y() + 300);
    QVERIFY(w.txtTit->width() > title.width());
    // The path box widens, the buttons on the right stay at the right edge.
    QCOMPARE(w.CboURL->width(), path.width() + 400);
    QCOMPARE(w.cmdAbout->geometry(), about.translated(400, 0));
    QVERIFY(w.LabStatus->geometry().bottom() < w.height());

    // Never below the design size.
    w.resize(500, 300);
    QCOMPARE(w.size(), QSize(780, 560));
    QCOMPARE(w.ListInput->geometry(), list);
}

void WindowSizeTest::panelLinesShowWholeInAnyFont_data()
{
    QTest::addColumn<int>("pixels");
    QTest::newRow("small") << 11;
    QTest::newRow("desktop 10 pt") << 13;
    QTest::newRow("11 pt at 120 dpi") << 18;
    QTest::newRow("large") << 24;
}

// The panel's lines are as tall as their font needs: at the smallest window the user can
// pick and at a large one, every line shows its text whole, inside the panel and without
// covering the next line.
void WindowSizeTest::panelLinesShowWholeInAnyFont()
{
    QFETCH(int, pixels);
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPixelSize(pixels);
    QApplication::setFont(font);
    {
        MainWindowHarness h;
        const QString folder = h.env.scratch() + "/songs";
        MainWindowHarness::makeFiles(folder, {"a.mp3"});
        h.startOn(folder);
        frmMain& w = *h.window;
        const QList<QLineEdit*> lines{w.txtFil, w.txtTit,  w.txtArtist, w.txtAlbum, w.txtGenre, w.txtComment, w.txtYea,
                                      w.txtTrk, w.txtTime, w.txtMore,   w.txtDim,   w.txtDat,   w.txtPlay};
        for (const QSize size : {QSize(1, 1), QSize(1280, 1024)}) {
            w.resize(size);
            QVERIFY(w.height() >= w.minimumHeight());
            for (QLineEdit* line : lines) {
                const QString what = line->objectName() + QStringLiteral(" in ") + QString::number(w.width()) + u'x'
                                     + QString::number(w.height());
                QVERIFY2(line->height() >= line->sizeHint().height(), qPrintable(what));
                QVERIFY2(line->height() >= line->fontMetrics().height(), qPrintable(what));
                QVERIFY2(w.FraPlayer->contentsRect().contains(line->geometry()), qPrintable(what));
                for (QLineEdit* other : lines)
                    QVERIFY2(other == line || !other->geometry().intersects(line->geometry()),
                             qPrintable(what + QStringLiteral(" covers ") + other->objectName()));
            }
            QVERIFY(w.LabStatus->height() >= w.LabStatus->fontMetrics().height());
            QVERIFY(w.LabStatus->geometry().top() >= w.FraPlayer->geometry().bottom());
            QVERIFY(w.rect().contains(w.LabStatus->geometry()));
        }
    }
    QApplication::setFont(before);
}

void WindowSizeTest::sizeAndMaximisedStateComeBack()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/songs";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    h.startOn(folder);
    h.window->resize(1000, 700);
    h.close();
    QCOMPARE(Get_Setting("UserDef", "WinWidth"), QString("1000"));
    QCOMPARE(Get_Setting("UserDef", "WinHeight"), QString("700"));
    QCOMPARE(Get_Setting("UserDef", "WinMaximized"), QString("False"));
    QCOMPARE(Get_Setting("UserDef", "WinScreen"), h.window->screen()->name());
    Save_Setting("UserDef", "WinScreen", "Right screen");

    // The next start opens at that size, centred in the work area of the same screen.
    const QRect thatScreen(2000, 0, 1600, 1000);
    QString asked;
    h.options.screenWorkArea = [&](const QString& name) {
        asked = name;
        return std::optional<QRect>(thatScreen);
    };
    h.window.reset();
    resetProgramState();
    Save_Setting("UserDef", "Path", folder);
    QVERIFY(h.start());
    QCOMPARE(asked, QString("Right screen"));
    QCOMPARE(h.window->size(), QSize(1000, 700));
    QVERIFY(!h.window->isMaximized());

    // Maximised, it comes back maximised, keeping the size it had before.
    h.window->showMaximized();
    QVERIFY(h.window->isMaximized());
    h.close();
    QCOMPARE(Get_Setting("UserDef", "WinMaximized"), QString("True"));
    QCOMPARE(Get_Setting("UserDef", "WinWidth"), QString("1000"));
    h.window.reset();
    resetProgramState();
    Save_Setting("UserDef", "Path", folder);
    QVERIFY(h.start());
    QVERIFY(h.window->isMaximized());
}

void WindowSizeTest::dialogTitlesShowWhole()
{
    TestEnvironment env;
    programState().LanguageCode = "EN";
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);

    frmSort sort("A");
    QCOMPARE(sort.windowTitle(), QString(" Vardel - Order List"));
    QVERIFY2(sort.width() > metrics.horizontalAdvance(sort.windowTitle()) + 60, qPrintable(QString::number(sort.width())));
    // Still a fixed size.
    QCOMPARE(sort.minimumSize(), sort.maximumSize());

    TechLan language;
    QVERIFY(language.width() > metrics.horizontalAdvance(language.windowTitle()) + 60);
    QCOMPARE(language.minimumSize(), language.maximumSize());
}

QTEST_MAIN(WindowSizeTest)
#include "window_size_test.moc"
