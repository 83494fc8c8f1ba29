// F1 opens the help topic of the window it is pressed in, and every window's topic is in
// both help pages.
#include "common/help_contexts.h"
#include "common/program_state.h"
#include "edit/ui/frames_window.h"
#include "app/ui/preferences_window.h"
#include "edit/ui/pictures_window.h"
#include "edit/ui/stop_window.h"
#include "edit/ui/tag_rename_dialog.h"
#include "export/ui/export_window.h"
#include "order/ui/sort_dialog.h"
#include "search/ui/search_window.h"
#include "shell/ui/about_box.h"
#include "browse/ui/folder_list_box.h"
#include "support/main_window_harness.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

namespace {
// Names as helpContextOf takes them. A window added here needs a topic number of its own and an
// anchor with that number in both pages.
const QStringList programWindows = {
    QStringLiteral("frmMain"), QStringLiteral("frmTagInfo"), QStringLiteral("frmName"),      QStringLiteral("TechRen"),
    QStringLiteral("frmSort"), QStringLiteral("frmExp"),     QStringLiteral("frmFileSearch"), QStringLiteral("frmStop"),
    QStringLiteral("TechLan"), QStringLiteral("TechCre"), QStringLiteral("frmFrames"), QStringLiteral("frmPreferences"),
    QStringLiteral("frmPictures")};

// Collects the name of every anchor written exactly as <a name="...">; one with another attribute
// before name is not matched. A file that cannot be opened gives an empty set, not a failure, so
// the caller has to check for that.
QSet<QString> anchorsOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> anchors;
    const QString html = QString::fromUtf8(f.readAll());
    for (const auto& m : QRegularExpression(QStringLiteral("<a name=\"([^\"]+)\">")).globalMatch(html))
        anchors.insert(m.captured(1));
    return anchors;
}

// One row of the F1 test: name only labels a failure, topic is the anchor expected. The dialog
// comes from a function so that it is built on its turn and is gone before the next one.
struct DialogUnderTest {
    const char* name;
    int topic;
    std::function<std::unique_ptr<QDialog>(frmMain&)> make;
};
} // namespace

// The first test needs no window and compares the topic table with the pages on disk. The other
// two each build their own harness, one started in Italian and one in English.
class WindowHelpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWindowHasItsTopicInBothLanguages();
    void f1InADialogOpensItsTopic();
    void openHelpFollowsTheLanguage();
};

void WindowHelpTest::everyWindowHasItsTopicInBothLanguages()
{
    const QString bin = QStringLiteral(VARDEL_BIN_DIR);
    const QSet<QString> english = anchorsOf(bin + QStringLiteral("/Vardel_EN.html"));
    const QSet<QString> italian = anchorsOf(bin + QStringLiteral("/Vardel_IT.html"));
    // Two unreadable pages would give two empty sets, which compare equal below; asking for a
    // known anchor rules that out.
    QVERIFY(english.contains(QStringLiteral("contents")));
    // Whole sets are compared, so an anchor found in one language only fails even when no window
    // uses it.
    QCOMPARE(italian, english);
    QCOMPARE(helpContextOf(QStringLiteral("frmMain")), 101);
    QCOMPARE(helpContextOf(QStringLiteral("TechCre")), 126);
    // Topics met so far: two windows with the same number would open the same help text.
    QSet<int> seen;
    for (const QString& window : programWindows) {
        const int topic = helpContextOf(window);
        QVERIFY2(topic != 0, qPrintable(window + QStringLiteral(" has no help topic")));
        QVERIFY2(!seen.contains(topic), qPrintable(window + QStringLiteral(" shares its topic")));
        seen.insert(topic);
        QVERIFY2(english.contains(QString::number(topic)), qPrintable(window + QStringLiteral(" has no English topic")));
        QVERIFY2(italian.contains(QString::number(topic)), qPrintable(window + QStringLiteral(" has no Italian topic")));
    }
    // A name without a topic gives 0, which is why the loop above treats 0 as a failure.
    QCOMPARE(helpContextOf(QStringLiteral("HelpWindow")), 0);
}

void WindowHelpTest::f1InADialogOpensItsTopic()
{
    MainWindowHarness h;
    h.seedLanguage("IT");
    QVERIFY(h.start());
    frmMain& main = *h.window;
    // The topic numbers are written out instead of asked from helpContextOf, so a changed number
    // in the table shows up here. Each dialog gets the main window as its parent, which the search
    // for the browser below relies on.
    const QList<DialogUnderTest> dialogs = {
        {"frmTagInfo", 102, [](frmMain& m) { return std::make_unique<frmTagInfo>(m.platform, frmTagInfo::Setup{}, &m); }},
        {"frmSort", 105, [](frmMain& m) { return std::make_unique<frmSort>(QStringLiteral("A"), &m); }},
        {"frmExp", 106, [](frmMain& m) { return std::make_unique<frmExp>(&m); }},
        {"frmFileSearch", 107, [](frmMain& m) { return std::make_unique<frmFileSearch>(m.platform, QDir::homePath(), &m); }},
        {"frmStop", 108, [](frmMain& m) { return std::make_unique<frmStop>(&m); }},
        {"frmFrames", 111, [](frmMain& m) {
             return std::make_unique<frmFrames>(*m.platform.dialogs, QStringLiteral("a.mp3"), QList<ListedTagFrame>{},
                                                QList<FrameEdit>{}, false, &m);
         }},
        {"TechCre", 126, [](frmMain& m) { return std::make_unique<TechCre>(*m.platform.shell, *m.platform.dialogs, QPixmap(), &m); }},
        {"frmPreferences", 112, [](frmMain& m) { return std::make_unique<frmPreferences>(&m); }},
        {"frmPictures", 113, [](frmMain& m) {
             return std::make_unique<frmPictures>(*m.platform.dialogs, QString(), QList<Picture>{}, QList<PictureEdit>{}, &m);
         }},
    };
    for (const DialogUnderTest& d : dialogs) {
        std::unique_ptr<QDialog> dialog = d.make(main);
        // Modality has to be set before show() to take effect. show() returns at once, where
        // exec() would hold the test in the dialog's own loop.
        dialog->setModal(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(QApplication::activeModalWidget(), dialog.get());
        // A dialog in which no control has the focus gets the key itself.
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(focus, Qt::Key_F1);
        // The search starts at the main window and still reaches the browser, since findChild goes
        // down through the dialog to the help window it owns.
        auto* browser = main.findChild<QTextBrowser*>("HelpBrowser");
        QVERIFY2(browser && browser->window()->isVisible(), d.name);
        QCOMPARE(browser->source().fileName(), QString("Vardel_IT.html"));
        // The fragment is the topic number as text: frmSort has 105, so the page opens at the
        // anchor "105".
        QCOMPARE(browser->source().fragment(), QString::number(d.topic));
        // The help window belongs to the modal dialog, so the user can scroll and click it.
        QVERIFY2(browser->window()->parentWidget() == dialog.get(), d.name);
        dialog->hide();
        // Deleting the dialog deletes its help window too, so the next round cannot find the old
        // browser and pass on it.
        dialog.reset();
    }
    // The help window went with the last dialog; F1 in the main window makes it again.
    QTest::keyClick(&main, Qt::Key_F1);
    auto* browser = main.findChild<QTextBrowser*>("HelpBrowser");
    QVERIFY(browser && browser->window()->isVisible());
    QCOMPARE(browser->source().fragment(), QString("101"));
}

void WindowHelpTest::openHelpFollowsTheLanguage()
{
    MainWindowHarness h;
    h.seedLanguage("EN");
    QVERIFY(h.start());
    QTest::keyClick(h.window->ListInput, Qt::Key_F1);
    auto* browser = h.window->findChild<QTextBrowser*>("HelpBrowser");
    QVERIFY(browser && browser->window()->isVisible());
    QCOMPARE(browser->source().fileName(), QString("Vardel_EN.html"));
    // Kept as a copy, because the same help window is expected to change its title in place.
    const QString englishTitle = browser->window()->windowTitle();

    // Queued before F12 is pressed, since the key press does not return until the language dialog
    // has been answered.
    h.dialogAnswers.append([](QDialog& d) {
        d.findChild<QPushButton*>("cmdIT")->click();
        return d.result();
    });
    // In another control than F1: the main window takes a key that reaches the same control
    // with the same time stamp (as test keys all have) for one travelling on.
    QTest::keyClick(h.window->Dir1, Qt::Key_F12);
    QCOMPARE(programState().LanguageCode, QString("IT"));
    // An empty queue shows that the language dialog did open and took the answer.
    QVERIFY(h.dialogAnswers.isEmpty());
    // The browser found before the change is used again: the open help window moves to the other
    // page and stays at topic 101.
    QCOMPARE(browser->source().fileName(), QString("Vardel_IT.html"));
    QCOMPARE(browser->source().fragment(), QString("101"));
    QVERIFY(browser->window()->windowTitle() != englishTitle);
}

QTEST_MAIN(WindowHelpTest)
#include "window_help_test.moc"
