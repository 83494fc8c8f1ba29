/*
 * Checks the ways out of the program: opening documents and web pages, starting the sibling
 * programs, and the links of the About box. Small tests call the functions directly with a
 * recording shell and scripted dialogs; larger ones click in a real main window. Two tests swap
 * the recording launcher for the real one and put a script on PATH that writes down its arguments,
 * which shows what another program truly receives. Answers to message boxes are scripted before
 * the call that raises them, and the tests then check that none is left over.
 */
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/version.h"
#include "fileops/ui/preview_player.h"
#include "platform/native_path.h"
#include "platform/qt/qt_process_launcher.h"
#include "platform/qt/qt_shell_service.h"
#include "shell/about_texts.h"
#include "shell/open_document.h"
#include "shell/siblings.h"
#include "shell/ui/about_box.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Button = DialogService::Button;
using Result = ShellService::Result;

} // namespace

// Takes the addresses the desktop would be asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Called by name through QDesktopServices::setUrlHandler, so it must stay a slot called "open"
    // that takes one QUrl.
    void open(const QUrl& url) { urls.append(url); }
};

// Opening documents and web pages, the sibling programs and the About box.
class LinksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openDocumentTellsFailuresInWords_data();
    void openDocumentTellsFailuresInWords();
    void openDocumentFailureInItalian();
    void emptyTargetOpensTheHomePage();
    void siblingOnPathGetsTheFileAsItsOwnArgument_data();
    void siblingOnPathGetsTheFileAsItsOwnArgument();
    void siblingWithoutCurrentFileGetsNoArgument();
    void namesThatAreNotUtf8ReachOtherProgramsAsTheirBytes();
    void absentSiblingOpensItsPage();
    void qvPlayerLinkStopsAPlayingPreviewOnly();
    void aboutBoxLinksOpenPagesOnly();
    void aboutBoxTextsAndKeys();
    void platformLineNamesTheDisplaySystem_data();
    void platformLineNamesTheDisplaySystem();

private:
    // A program named `name` on PATH that writes each argument it gets on a line of its own.
    QString fakeSibling(const QString& folder, const QString& name);
};

void LinksTest::openDocumentTellsFailuresInWords_data()
{
    QTest::addColumn<Result>("result");
    QTest::addColumn<QString>("text");
    // An empty text stands for success: no message box may appear.
    QTest::newRow("ok") << Result::Ok << QString();
    // The kind of document is told from the target's name, so ".pdf" leads to the type named in
    // the message.
    QTest::newRow("no handler") << Result::NoHandler
                                << "No program is set up to open this:\n/somewhere/file.pdf\n\nNeeded: a program for PDF "
                                   "document (application/pdf) set up as the default one.";
    QTest::newRow("file") << Result::FileNotFound << "File not found:\n/somewhere/file.pdf";
    QTest::newRow("path") << Result::PathNotFound << "Path not found:\n/somewhere/file.pdf";
    QTest::newRow("access") << Result::AccessDenied << "Access denied:\n/somewhere/file.pdf";
    QTest::newRow("other") << Result::Failed << "Unknown error:\n/somewhere/file.pdf";
}

void LinksTest::openDocumentTellsFailuresInWords()
{
    QFETCH(Result, result);
    QFETCH(QString, text);
    TestEnvironment env;
    // Messages are read from the source tree's own file, and the section picks the language. Both
    // must be set before the call that builds the text.
    programState().MessageFile = QStringLiteral(VARDEL_SOURCE_DIR) + "/resources/PRMSG";
    programState().MessageSection = messageSectionFor("EN");
    RecordingShell shell;
    shell.result = result;
    ScriptedDialogService dialogs;
    if (!text.isEmpty())
        dialogs.answer(Button::Ok, text);
    Open_Document("/somewhere/file.pdf", shell, dialogs);
    // The shell is asked once whatever it answers; the result decides only whether a message
    // follows.
    QCOMPARE(shell.opened, QStringList{"/somewhere/file.pdf"});
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(dialogs.asked.size(), text.isEmpty() ? 0 : 1);
    if (text.isEmpty())
        return;
    const DialogService::Message& box = dialogs.asked.first().message;
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, QString("Vardel"));
    QCOMPARE(box.buttons, QList<Button>{Button::Ok});
    QCOMPARE(box.icon, DialogService::Icon::None);
}

void LinksTest::openDocumentFailureInItalian()
{
    TestEnvironment env;
    programState().MessageFile = QStringLiteral(VARDEL_SOURCE_DIR) + "/resources/PRMSG";
    programState().MessageSection = messageSectionFor("IT");
    RecordingShell shell;
    // The target is a web address this time, so the message has to ask for a browser and not for a
    // program for a document type.
    shell.result = Result::NoHandler;
    ScriptedDialogService dialogs;
    dialogs.answer(Button::Ok, "browser");
    Open_Document("https://example.org/", shell, dialogs);
    QVERIFY(dialogs.allAnswered());
}

void LinksTest::emptyTargetOpensTheHomePage()
{
    TestEnvironment env;
    programState().HomePage = "https://vardel.example.org";
    RecordingShell shell;
    ScriptedDialogService dialogs;
    // With no target given, the home page of the program state is opened in its place.
    Open_Document({}, shell, dialogs);
    QCOMPARE(shell.opened, QStringList{"https://vardel.example.org"});
}

// Writes a shell script that stands in for the sibling and returns the path of the file in which
// it will record its arguments, or an empty string if the script cannot be written.
QString LinksTest::fakeSibling(const QString& folder, const QString& name)
{
    const QString record = folder + "/" + name + ".args";
    QFile script(folder + "/" + name);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // The arguments go to a temporary file that is renamed when complete. Tests wait for the
    // record to exist, so they can never read it half written.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + QFile::encodeName(record) + ".tmp\"\n"
                 "mv \"" + QFile::encodeName(record) + ".tmp\" \"" + QFile::encodeName(record) + "\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return record;
}

void LinksTest::siblingOnPathGetsTheFileAsItsOwnArgument_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << "My Song - live.mp3";
    // Holds quotes, a command substitution, backquotes and an ampersand. Were the name to pass
    // through a shell, `touch` would leave a file called INJECTED behind.
    QTest::newRow("quotes and shell words") << "it's \"$(touch INJECTED)\"; echo `id` & more.mp3";
}

void LinksTest::siblingOnPathGetsTheFileAsItsOwnArgument()
{
    QFETCH(QString, name);
    MainWindowHarness h;
    const QString bin = h.env.scratch() + "/bin";
    const QString music = h.env.scratch() + "/music";
    QVERIFY(QDir().mkpath(bin));
    const QString record = fakeSibling(bin, "quandervox");
    QVERIFY(!record.isEmpty());
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + oldPath);
    // The real launcher replaces the recording one, which the assignment destroys, so the fake's
    // pointer is cleared with it.
    h.fake.platform.processes = std::make_unique<QtProcessLauncher>();
    h.fake.launcher = nullptr;
    MainWindowHarness::makeFiles(music, {name});
    h.startOn(music);
    h.clickRow(name);
    QCOMPARE(programState().CurrentFilePath, music + "/" + name);

    QTest::mouseClick(h.window->LabMid, Qt::LeftButton);
    // The sibling runs as a process of its own, so the click returns before the record is there;
    // the check is repeated for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    qputenv("PATH", oldPath);
    // One line means one argument. Split at its blanks, "My Song - live.mp3" would have come out
    // as four lines.
    QCOMPARE(QString::fromUtf8(mp3fixture::readFile(record)), music + "/" + name + "\n");
    QVERIFY(h.fake.shell->opened.isEmpty());
    // Nothing in the name was run.
    QVERIFY(!QFile::exists(bin + "/INJECTED") && !QFile::exists(music + "/INJECTED"));
}

void LinksTest::namesThatAreNotUtf8ReachOtherProgramsAsTheirBytes()
{
    MainWindowHarness h;
    const QString bin = h.env.scratch() + "/bin";
    const QByteArray music = QFile::encodeName(h.env.scratch()) + "/Caf\xe9";
    QVERIFY(QDir().mkpath(bin));
    // Made with the system call because the byte E9 alone is not valid UTF-8 and has to reach the
    // disk unchanged.
    QVERIFY(::mkdir(music.constData(), 0755) == 0);
    QVERIFY(mp3fixture::writeNativeFile(music + "/caf\xe9.mp3", "data"));
    const QString record = fakeSibling(bin, "quandervox");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + oldPath);
    h.fake.platform.processes = std::make_unique<QtProcessLauncher>();
    h.fake.launcher = nullptr;
    h.startOn(pathFromNative(music));
    h.clickRow(0);
    // The current path is held as text, and nativePath has to turn it back into the bytes on disk.
    QCOMPARE(nativePath(programState().CurrentFilePath), music + "/caf\xe9.mp3");

    // The sibling program gets the name's own bytes.
    QTest::mouseClick(h.window->LabMid, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    qputenv("PATH", oldPath);
    QCOMPARE(mp3fixture::readFile(record), music + "/caf\xe9.mp3\n");

    // So does the file manager, through the desktop's handler of file: addresses.
    UrlRecorder desktop;
    // Takes file: addresses away from the desktop, so that no file manager opens and the address
    // can be examined.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    const ShellService::Result opened = QtShellService().open(pathFromNative(music));
    // Removed before the checks, since a failing check returns at once and would leave the handler
    // pointing at a destroyed recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(opened, Result::Ok);
    QCOMPARE(desktop.urls.size(), 1);
    // The address must carry the byte as %E9. Encoded from the display text it would read
    // %EF%BF%BD, which names another folder.
    QCOMPARE(QByteArray::fromPercentEncoding(desktop.urls.first().toEncoded()), "file://" + music);
}

void LinksTest::siblingWithoutCurrentFileGetsNoArgument()
{
    TestEnvironment env;
    RecordingLauncher launcher;
    launcher.executables["brambleshore"] = "/opt/bin/brambleshore";
    RecordingShell shell;
    ScriptedDialogService dialogs;
    Start_Sibling(converterSibling(), QString(), launcher, shell, dialogs);
    QCOMPARE(launcher.started.size(), 1);
    QCOMPARE(launcher.started.first().program, QString("/opt/bin/brambleshore"));
    // The list must be empty: one empty argument would reach the program as a file name with no
    // characters.
    QCOMPARE(launcher.started.first().arguments, QStringList());
    QVERIFY(shell.opened.isEmpty());
}

void LinksTest::absentSiblingOpensItsPage()
{
    MainWindowHarness h;
    const QString music = h.env.scratch() + "/music";
    MainWindowHarness::makeFiles(music, {"a.mp3"});
    h.startOn(music);
    const ProgramState& st = programState();
    // No executable is registered with the recording launcher, so each click falls back to the
    // sibling's page. The picture and the label of the converter lead to the same one.
    QTest::mouseClick(h.window->ImageMid, Qt::LeftButton);
    QTest::mouseClick(h.window->LabAud, Qt::LeftButton);
    // Set for the last click alone. The shell records the page even when it reports a failure,
    // hence three pages but one message box.
    h.fake.shell->result = Result::NoHandler;
    h.fake.dialogs->answer(Button::Ok, "Needed: a web browser");
    QTest::mouseClick(h.window->ImageAud, Qt::LeftButton);
    QCOMPARE(h.fake.shell->opened, (QStringList{st.JukeboxPage, st.ConverterPage, st.ConverterPage}));
    QCOMPARE(st.JukeboxPage, QString("https://vardel.example.org/quandervox.htm"));
    QVERIFY(h.fake.launcher->started.isEmpty());
    QVERIFY(h.fake.dialogs->allAnswered());
}

void LinksTest::qvPlayerLinkStopsAPlayingPreviewOnly()
{
    MainWindowHarness h;
    const QString music = h.env.scratch() + "/music";
    MainWindowHarness::makeFiles(music, {"a.mp3"});
    // Registers the sibling as installed, so the clicks below start a program and open no page.
    h.fake.launcher->executables["quandervox"] = "/usr/local/bin/quandervox";
    h.startOn(music);
    frmMain& w = *h.window;
    h.clickRow("a.mp3");
    QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
    QCOMPARE(h.fake.player->state, MediaPlayer::Playing);

    // The picture starts the jukebox and leaves the preview alone.
    QTest::mouseClick(w.ImageMid, Qt::LeftButton);
    QCOMPARE(h.fake.player->state, MediaPlayer::Playing);
    // A paused preview stays as it is.
    QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
    QCOMPARE(h.fake.player->state, MediaPlayer::Paused);
    QTest::mouseClick(w.LabMid, Qt::LeftButton);
    QCOMPARE(h.fake.player->state, MediaPlayer::Paused);
    // The paused file is still loaded, so the next press of Play can go on with it.
    QVERIFY(!w.preview->PlayLoaded().isEmpty());
    // A playing one stops before the jukebox starts.
    QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
    QCOMPARE(h.fake.player->state, MediaPlayer::Playing);
    QTest::mouseClick(w.LabMid, Qt::LeftButton);
    // Stopping also lets go of the file: neither the player nor the preview has one loaded
    // afterwards.
    QVERIFY(h.fake.player->file.isEmpty());
    QVERIFY(w.preview->PlayLoaded().isEmpty());

    // One start from the picture and two from the label, each with the current file, whatever the
    // preview was doing.
    QCOMPARE(h.fake.launcher->started.size(), 3);
    for (const RecordingLauncher::Start& s : h.fake.launcher->started) {
        QCOMPARE(s.program, QString("/usr/local/bin/quandervox"));
        QCOMPARE(s.arguments, QStringList{music + "/a.mp3"});
    }
}

void LinksTest::aboutBoxLinksOpenPagesOnly()
{
    MainWindowHarness h;
    const QString music = h.env.scratch() + "/music";
    MainWindowHarness::makeFiles(music, {"a.mp3"});
    // Installed siblings are not started from the About box.
    h.fake.launcher->executables["quandervox"] = "/usr/local/bin/quandervox";
    h.fake.launcher->executables["brambleshore"] = "/usr/local/bin/brambleshore";
    h.startOn(music);
    const ProgramState& st = programState();
    // Set inside the answer, so the test fails if the click opened another dialog or none.
    bool shown = false;
    h.dialogAnswers.append([&](QDialog& d) {
        auto* box = qobject_cast<TechCre*>(&d);
        if (!box)
            return int(QDialog::Rejected);
        shown = true;
        // Clicked in the order in which the pages are compared below: home page, converter twice,
        // jukebox three times. The click after the loop adds the home page again, which makes
        // seven.
        for (QLabel* link : {box->LabInt, box->LabAud, box->Image1, box->LabMid, box->Image2, box->LabMid2})
            QTest::mouseClick(link, Qt::LeftButton);
        // No browser: the failure is told in words.
        h.fake.shell->result = Result::NoHandler;
        h.fake.dialogs->answer(Button::Ok, "Needed: a web browser");
        QTest::mouseClick(box->LabInt, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(h.window->cmdAbout, Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(h.fake.shell->opened, (QStringList{st.HomePage, st.ConverterPage, st.ConverterPage, st.JukeboxPage,
                                                st.JukeboxPage, st.JukeboxPage, st.HomePage}));
    QVERIFY(h.fake.launcher->started.isEmpty());
    QVERIFY(h.fake.dialogs->allAnswered());
}

void LinksTest::aboutBoxTextsAndKeys()
{
    // Builds a new environment and a new box for each language, because the message section has to
    // be chosen before the box takes its texts.
    for (const QString language : {"EN", "IT"}) {
        TestEnvironment env;
        programState().MessageFile = QStringLiteral(VARDEL_SOURCE_DIR) + "/resources/PRMSG";
        programState().MessageSection = messageSectionFor(language);
        programState().HomePage = "https://vardel.example.org";
        RecordingShell shell;
        ScriptedDialogService dialogs;
        TechCre box(shell, dialogs, QPixmap());
        const bool it = language == "IT";
        QCOMPARE(box.size(), TechCre::DesignSize);
        QCOMPARE(box.windowTitle(), it ? QString(" Informazioni su Vardel") : QString(" About Vardel"));
        QCOMPARE(box.LabName->text(), QString("Vardel"));
        QCOMPARE(box.LabVers->text(), (it ? "Versione " : "Version ") + programVersion());
        // Holds when the test runs on Linux with Qt's offscreen platform; another display would
        // give another line.
        QCOMPARE(box.LabPlatf->text(), platformLine("linux", "offscreen"));
        QVERIFY(box.LabOcx->text().contains("TagLib"));
        QCOMPARE(box.LabInt->text(), QString("https://vardel.example.org"));
        QCOMPARE(box.LabInt->toolTip(), it ? QString(" Vardel   Sito web ") : QString(" Vardel   Web Site "));
        QCOMPARE(box.Cmdok->text(), it ? QString("&Esci") : QString("&Exit"));
        QVERIFY(box.LabMid->text().contains("Quandervox"));
        QVERIFY(box.LabAud->text().contains("Brambleshore"));

        int helpAsked = 0;
        // Stands in for the help viewer and keeps the number it is asked for. It starts from 0, so
        // a key that does nothing is noticed.
        box.showHelp = [&](int id) { helpAsked = id; };
        box.show();
        // Keys are sent once the box is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_F1);
        QCOMPARE(helpAsked, TechCre::HelpContextId);
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
        // Escape closes the box as a rejected dialog.
        QCOMPARE(box.result(), int(QDialog::Rejected));
    }
}

void LinksTest::platformLineNamesTheDisplaySystem_data()
{
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("line");
    QTest::newRow("x11") << "linux" << "xcb" << "Linux (X11)";
    QTest::newRow("wayland") << "linux" << "wayland" << "Linux (Wayland)";
    // Both Wayland plugin names lead to the same words.
    QTest::newRow("wayland egl") << "linux" << "wayland-egl" << "Linux (Wayland)";
    // A display name without words of its own is shown as it is.
    QTest::newRow("headless") << "linux" << "offscreen" << "Linux (offscreen)";
    QTest::newRow("bsd") << "freebsd" << "xcb" << "FreeBSD (X11)";
    // An unknown display drops the brackets too, so no empty pair is left behind.
    QTest::newRow("no display") << "linux" << "" << "Linux";
}

void LinksTest::platformLineNamesTheDisplaySystem()
{
    QFETCH(QString, kernel);
    QFETCH(QString, display);
    QFETCH(QString, line);
    QCOMPARE(platformLine(kernel, display), line);
}

// Starts a full QApplication, which the main window and the About box need.
QTEST_MAIN(LinksTest)
#include "links_test.moc"
