/*
 * Drives the Search window from end to end: a real main window, real MP3 files in a scratch
 * folder, and clicks and keys in place of a user. SearchFixture builds the files and queues an
 * answer for the dialog that the main window's search button opens; that answer shows the window
 * and runs the test's own steps. Checks inside the steps look at rows, counts and buttons, and
 * checks after them look at what reached the main window, the settings and the disk. Later dialogs
 * are answered from the same queue, so the order in which answers are added matters.
 */
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/ui/folder_list_box.h"
#include "edit/run_history.h"
#include "search/ui/file_search_controller.h"
#include "search/ui/search_window.h"
#include "support/main_window_harness.h"
#include "platform/native_path.h"
#include "support/mp3_fixture.h"
#include "tags/read_tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <sys/stat.h>

using namespace mp3fixture;

namespace {
// Makes the parent folder first, so that callers can name a file in a folder that does not exist
// yet. Returns false when either the folder or the file cannot be made.
bool put(const QString& path, const Tags& tags = {})
{
    return QDir().mkpath(QFileInfo(path).path()) && writeMp3(path, tags);
}

// Sorts the names, so that a test can compare them without depending on the order in which the
// scan met the folders.
QStringList rowNames(const frmFileSearch& s)
{
    QStringList names;
    for (int i = 0; i < s.listFiles->topLevelItemCount(); ++i)
        names.append(s.listFiles->topLevelItem(i)->text(0));
    names.sort();
    return names;
}

// Clicks a point inside the viewport, because visualItemRect gives viewport coordinates. An
// unknown name fails the test, but QFAIL returns from this helper alone and the caller's next
// lines still run.
void clickRow(frmFileSearch& s, const QString& name)
{
    for (int i = 0; i < s.listFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = s.listFiles->topLevelItem(i);
        if (item->text(0) == name) {
            const QRect r = s.listFiles->visualItemRect(item);
            QTest::mouseClick(s.listFiles->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
            return;
        }
    }
    QFAIL(qPrintable("no row " + name));
}

// A tree: Rock/a.mp3 (Love Song, 1999), Rock/b.mp3 (Hate, 2001), Pop/c.mp3 (Lovely, 1899).
struct SearchFixture {
    MainWindowHarness h;
    QString root;
    SearchFixture()
    {
        root = h.env.scratch() + "/music";
        put(root + "/Rock/a.mp3", Tags{"Love Song", "X", "", "1999", "", "Rock"});
        put(root + "/Rock/b.mp3", Tags{"Hate", "Y", "", "2001", "", "Punk Rock"});
        put(root + "/Pop/c.mp3", Tags{"Lovely", "Z", "", "1899", "", "Pop"});
        // Lies outside the searched tree. The main window starts here, so a result from the tree
        // cannot come from the folder that it already lists.
        put(h.env.scratch() + "/elsewhere/z.mp3");
        h.startOn(h.env.scratch() + "/elsewhere");
    }
    // Shows the Search window through the main window's button and runs `drive` while
    // it is shown.
    void withWindow(const std::function<void(frmFileSearch&)>& drive)
    {
        // The answer has to be queued before the click, since the dialog opens during the click.
        // It holds references to `drive` and to the caller's variables, so it must have run by the
        // time this method returns.
        h.dialogAnswers.append([&](QDialog& dialog) {
            auto* s = qobject_cast<frmFileSearch*>(&dialog);
            // Another kind of dialog is rejected without running the steps.
            if (!s)
                return int(QDialog::Rejected);
            s->show();
            drive(*s);
            return 0;
        });
        QTest::mouseClick(h.window->cmdSearch, Qt::LeftButton);
    }
    // Puts the folder and pattern in as text and clicks the button. Callers read the rows on the
    // next line, so they rely on the run being over when the click returns.
    void search(frmFileSearch& s, const QString& folder, const QString& pattern = QStringLiteral("*.mp3"))
    {
        s.CboURL->setEditText(folder);
        s.txtFileSpec->setText(pattern);
        QTest::mouseClick(s.cmdSearch, Qt::LeftButton);
    }
};
} // namespace

class SearchWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tagCriteria_data();
    void tagCriteria();
    void allNoneAndCounts();
    void gotoFolderSelectsTheFile();
    void tagOnTwoResultsInTwoFolders();
    void saveAllOverThreeResultsInTwoFolders();
    void escapeDuringARunHidesAndHalts();
    void lookInReadsPathsAsThePathBoxDoes();
    void lookInTheListedFolderWhoseNameIsNotUtf8();
    void reopeningKeepsResultsAndHistory();
    void hiddenWindowFollowsTheLanguage();
    void exploreAndUnreadableEntries();
    void resizeGivesTheListTheRoom();
};

// The first column names the line edit to fill, except for two values that tagCriteria handles
// itself: "cboGenre" sets the combo box's text, and "typed genre" sends keys to its editor.
void SearchWindowTest::tagCriteria_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("title LOVE") << "txtTit" << "love" << QStringList{"a.mp3", "c.mp3"};
    // Found in 1999 and 1899 but not in 2001, which leaves out b.mp3.
    QTest::newRow("year 99") << "txtYear" << "99" << QStringList{"a.mp3", "c.mp3"};
    QTest::newRow("genre Rock in Punk Rock too") << "cboGenre" << "Rock" << QStringList{"a.mp3", "b.mp3"};
    QTest::newRow("genre Pop") << "cboGenre" << "Pop" << QStringList{"c.mp3"};
    // Spans the blank inside "Punk Rock", so a match by whole words or by list entry would find
    // nothing.
    QTest::newRow("genre typed, no list entry") << "typed genre" << "nk Ro" << QStringList{"b.mp3"};
    QTest::newRow("nothing asked, filter on") << "txtTit" << "" << QStringList{"a.mp3", "b.mp3", "c.mp3"};
    QTest::newRow("artist none") << "txtAut" << "nobody" << QStringList{};
}

void SearchWindowTest::tagCriteria()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    SearchFixture f;
    f.withWindow([&](frmFileSearch& s) {
        // The frame with the tag fields has to be switched on first; a click on the check box
        // enables it.
        QTest::mouseClick(s.chkTag, Qt::LeftButton);
        QVERIFY(s.FraConv->isEnabled());
        if (field == "cboGenre") {
            s.cboGenre->setCurrentText(text);
        } else if (field == "typed genre") {
            QVERIFY(s.cboGenre->isEditable());
            s.cboGenre->lineEdit()->clear();
            QTest::keyClicks(s.cboGenre->lineEdit(), text);
            QCOMPARE(s.cboGenre->currentText(), text);
        } else
            s.findChild<QLineEdit*>(field)->setText(text);
        f.search(s, f.root + "/");
        QCOMPARE(rowNames(s), found);
        // The noun follows the number: one result reads "Found 1 file in", while none or several
        // read "files". The elapsed time comes next and varies, so only the start and the end of
        // the message are compared.
        QVERIFY2(s.sbMain->currentMessage().startsWith(
                     QStringLiteral("Found %1 %2 in ").arg(found.size()).arg(found.size() == 1 ? "file" : "files")),
                 qPrintable(s.sbMain->currentMessage()));
        QVERIFY(s.sbMain->currentMessage().endsWith(" second(s)"));
        // Search and Halt take turns being visible; after a run Search must be back. No row is
        // checked or chosen yet, so Tag and Go stay disabled.
        QVERIFY(s.cmdSearch->isVisible() && !s.cmdHalt->isVisible());
        QVERIFY(!s.cmdTag->isEnabled() && !s.cmdGo->isEnabled());
    });
}

void SearchWindowTest::allNoneAndCounts()
{
    SearchFixture f;
    f.withWindow([&](frmFileSearch& s) {
        // "*.*" is narrowed to MP3 files, which gives the three of the tree.
        f.search(s, f.root, "*.*");
        QCOMPARE(s.listFiles->topLevelItemCount(), 3);
        // Keys follow the scan position.
        QCOMPARE(s.listFiles->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("KEY1"));
        // The first click checks all rows and the second clears them; the count and the Tag button
        // must follow both times.
        QTest::mouseClick(s.chkAll, Qt::LeftButton);
        QCOMPARE(s.LabCount->text(), QStringLiteral("3 Files - 3 Selected"));
        QVERIFY(s.cmdTag->isEnabled());
        QTest::mouseClick(s.chkAll, Qt::LeftButton);
        QCOMPARE(s.LabCount->text(), QStringLiteral("3 Files - 0 Selected"));
        QVERIFY(!s.cmdTag->isEnabled());
        // Checks a single row without the All box, so the count and the button have to follow a
        // row's own state as well.
        s.listFiles->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(s.LabCount->text(), QStringLiteral("3 Files - 1 Selected"));
        QVERIFY(s.cmdTag->isEnabled());
    });
}

void SearchWindowTest::gotoFolderSelectsTheFile()
{
    SearchFixture f;
    f.withWindow([&](frmFileSearch& s) {
        // A bare "b" is completed to "b.mp3", so one of the three files remains.
        f.search(s, f.root, "b");
        QCOMPARE(rowNames(s), QStringList{"b.mp3"});
        clickRow(s, "b.mp3");
        QVERIFY(s.cmdGo->isEnabled());
        QTest::mouseClick(s.cmdGo, Qt::LeftButton);
        // Go hides the window by itself. The checks after the steps then show that the main window
        // moved from "elsewhere" to the file's folder, made the file current and loaded its title.
        QVERIFY(!s.isVisible());
    });
    QCOMPARE(f.h.window->Dir1->path(), f.root + "/Rock");
    QCOMPARE(programState().CurrentFolder, f.root + "/Rock");
    QCOMPARE(programState().CurrentFileName, QStringLiteral("b.mp3"));
    QCOMPARE(f.h.focusedRowText(), QStringLiteral("b.mp3"));
    QCOMPARE(f.h.window->txtTit->text().trimmed().isEmpty(), false);
}

void SearchWindowTest::tagOnTwoResultsInTwoFolders()
{
    SearchFixture f;
    QStringList handed;
    // Takes the place of the real tag run, so that no tag dialog opens and the paths handed over
    // can be looked at.
    f.h.window->search->runTagBatch = [&](const QStringList& paths) { handed = paths; };
    QStringList listed;
    f.withWindow([&](frmFileSearch& s) {
        f.search(s, f.root);
        for (int i = 0; i < s.listFiles->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = s.listFiles->topLevelItem(i);
            if (item->text(0) != "a.mp3") {
                item->setCheckState(0, Qt::Checked);
                // Column 1 holds the folder with its closing slash and column 0 the name, so the
                // two join without a separator. The paths are gathered in row order, and the batch
                // must arrive in that order too.
                listed.append(item->text(1) + item->text(0));
            }
        }
        QTest::keyClick(&s, Qt::Key_F7);
        // Handing the rows over also clears their check marks, while the rows themselves stay.
        QCOMPARE(s.LabCount->text(), QStringLiteral("3 Files - 0 Selected"));
        QVERIFY(!s.chkAll->isChecked());
    });
    QCOMPARE(handed.size(), 2);
    QCOMPARE(handed, listed);
    QVERIFY(handed.contains(f.root + "/Rock/b.mp3"));
    QVERIFY(handed.contains(f.root + "/Pop/c.mp3"));
}

void SearchWindowTest::saveAllOverThreeResultsInTwoFolders()
{
    SearchFixture f;
    // The main list shows one of the two folders.
    QVERIFY(f.h.window->Dir1->setPath(f.root + "/Rock"));
    QCOMPARE(f.h.rows(), (QStringList{"a.mp3", "b.mp3"}));
    f.withWindow([&](frmFileSearch& s) {
        f.search(s, f.root);
        QCOMPARE(rowNames(s), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
        for (int i = 0; i < s.listFiles->topLevelItemCount(); ++i)
            s.listFiles->topLevelItem(i)->setCheckState(0, Qt::Checked);
        // The first file's dialog: the same title for all, each file named after its
        // artist, Save All.
        f.h.dialogAnswers.append([&](QDialog& d) {
            d.findChild<QLineEdit*>("txtTit")->setText("Same");
            d.findChild<QAbstractButton*>("chkAllTit")->click();
            d.findChild<QAbstractButton*>("OptParName")->click();
            for (int p = 1; p <= 6; ++p) {
                auto* box = d.findChild<QCheckBox*>(QStringLiteral("chkPar(%1)").arg(p));
                // A click toggles, so a box is clicked only when its state is wrong. Box 3, the
                // artist, ends up checked and the other five clear: a.mp3 by X becomes X.mp3.
                if (box->isChecked() != (p == 3))
                    box->click();
            }
            // The plan is shown first: Apply.
            f.h.dialogAnswers.prepend([](QDialog& preview) {
                preview.findChild<QAbstractButton*>("cmdApply")->click();
                return preview.result();
            });
            d.findChild<QAbstractButton*>("cmdSaveAll")->click();
            return d.result();
        });
        QTest::keyClick(&s, Qt::Key_F7);
    });
    // An answer left over would mean that an expected dialog never opened.
    QVERIFY(f.h.dialogAnswers.isEmpty());
    QVERIFY(f.h.fake.dialogs->allAnswered());
    // Each file renamed in its own folder.
    QCOMPARE(QDir(f.root + "/Rock").entryList(QDir::Files, QDir::Name), (QStringList{"X.mp3", "Y.mp3"}));
    QCOMPARE(QDir(f.root + "/Pop").entryList(QDir::Files, QDir::Name), QStringList{"Z.mp3"});
    for (const QString& path : {f.root + "/Rock/X.mp3", f.root + "/Rock/Y.mp3", f.root + "/Pop/Z.mp3"}) {
        TagInfo tag;
        QVERIFY(readTagValues(path, tag));
        QCOMPARE(tag.title, QStringLiteral("Same"));
    }
    // The main list was loaded again; Undo takes all three back.
    QCOMPARE(f.h.rows(), (QStringList{"X.mp3", "Y.mp3"}));
    // One run holds the steps of all three files, each with a new title and a new name. That is
    // why a single Undo can take them back.
    QCOMPARE(RunHistory().load().runs.value(0).steps.size(), 6);
    // The question comes up inside the undo call, so its answer must be ready before it.
    f.h.fake.dialogs->answer(DialogService::Button::Yes, "Restore");
    f.h.window->cmdUndo_Click();
    QCOMPARE(QDir(f.root + "/Pop").entryList(QDir::Files, QDir::Name), QStringList{"c.mp3"});
    QCOMPARE(f.h.rows(), (QStringList{"a.mp3", "b.mp3"}));
}

void SearchWindowTest::escapeDuringARunHidesAndHalts()
{
    SearchFixture f;
    f.withWindow([&](frmFileSearch& s) {
        // A zero timer fires once events are processed, and the search starts right after it is
        // set. Escape therefore reaches the window while the scan is under way, provided the scan
        // lets events through.
        QTimer::singleShot(0, &s, [&s] { QTest::keyClick(&s, Qt::Key_Escape); });
        f.search(s, f.root);
        QVERIFY(!s.isVisible());
        QVERIFY(s.ScanHalt);
        // Halted before it kept a file, the run leaves no rows but still writes its summary.
        QCOMPARE(s.listFiles->topLevelItemCount(), 0);
        QVERIFY(s.sbMain->currentMessage().startsWith("Found 0 files in "));
        QVERIFY(s.cmdSearch->isVisible() || !s.cmdHalt->isVisible());
    });
}

void SearchWindowTest::lookInReadsPathsAsThePathBoxDoes()
{
    SearchFixture f;
    const QByteArray home = qgetenv("HOME");
    // The tilde is resolved through HOME, so the variable points at the scratch folder for as long
    // as the steps run.
    qputenv("HOME", QFile::encodeName(f.h.env.scratch()));
    f.withWindow([&](frmFileSearch& s) {
        f.search(s, "~/music");
        QCOMPARE(s.listFiles->topLevelItemCount(), 3);
        // The count is that of the rows, as a click would show it.
        QCOMPARE(s.LabCount->text(), QStringLiteral("3 Files - 0 Selected"));
        QVERIFY(s.sbMain->currentMessage().startsWith("Found 3 files in "));
        // Relative to the folder the main window lists.
        f.search(s, "../music/Pop");
        QCOMPARE(s.listFiles->topLevelItemCount(), 1);
        QVERIFY(s.sbMain->currentMessage().startsWith("Found 1 file in "));
        // A run that keeps nothing leaves no count of the one before.
        f.search(s, "nowhere");
        QCOMPARE(s.listFiles->topLevelItemCount(), 0);
        QCOMPARE(s.LabCount->text(), QStringLiteral("0 Files - 0 Selected"));
        QTest::keyClick(&s, Qt::Key_Escape);
    });
    // Reached even if a check in the steps fails, because such a check returns from the lambda and
    // not from this test.
    qputenv("HOME", home);
    // The history holds the folders as they were read, not the typed texts.
    QCOMPARE(Get_Setting("SearchURL", "0"), f.h.env.scratch() + "/elsewhere/nowhere");
    QCOMPARE(Get_Setting("SearchURL", "1"), f.root + "/Pop");
    QCOMPARE(Get_Setting("SearchURL", "2"), f.root);
}

void SearchWindowTest::lookInTheListedFolderWhoseNameIsNotUtf8()
{
    MainWindowHarness h;
    const QByteArray folder = QFile::encodeName(h.env.scratch()) + "/Caf\xe9";
    // The byte E9 alone is not valid UTF-8, so the folder is made through the system call with its
    // exact bytes. The file is written under an ordinary name and then renamed into it the same
    // way.
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    QVERIFY(mp3fixture::writeFile(h.env.scratch() + "/a.mp3", mp3fixture::audioFrames()));
    QVERIFY(::rename(QFile::encodeName(h.env.scratch() + "/a.mp3").constData(), (folder + "/a.mp3").constData()) == 0);
    h.startOn(pathFromNative(folder));
    QString shown;
    // No row count can be -1, so the check below also fails if the steps never ran.
    int found = -1;
    h.dialogAnswers.append([&](QDialog& dialog) {
        auto* s = qobject_cast<frmFileSearch*>(&dialog);
        s->show();
        shown = s->CboURL->currentText();
        QTest::mouseClick(s->cmdSearch, Qt::LeftButton);
        found = s->listFiles->topLevelItemCount();
        return 0;
    });
    QTest::mouseClick(h.window->cmdSearch, Qt::LeftButton);
    // The box shows a replacement character for E9, yet the search must still open the real
    // folder. Reading the shown text back as a path would find nothing.
    QCOMPARE(shown, shownPath(pathFromNative(folder)));
    QCOMPARE(found, 1);
    // The history keeps the folder under its own bytes.
    QCOMPARE(nativePath(Get_Setting("SearchURL", "0")), folder);
}

void SearchWindowTest::hiddenWindowFollowsTheLanguage()
{
    SearchFixture f;
    frmFileSearch* window = nullptr;
    f.withWindow([&](frmFileSearch& s) {
        f.search(s, f.root);
        // The pointer is used after the dialog has closed, which works because closing hides the
        // window and does not destroy it.
        window = &s;
        s.close();
    });
    QVERIFY(window && !window->isVisible());
    const auto texts = [window] {
        return QStringList{window->LabCount->text(), window->sbMain->currentMessage()};
    };
    const QStringList english = texts();
    QCOMPARE(english.at(0), QString("3 Files - 0 Selected"));
    QVERIFY2(english.at(1).startsWith("Found 3 files in "), qPrintable(english.at(1)));

    // F12 in the main window while the Search window is hidden.
    // Each press goes to another control: the main window takes a key that reaches the
    // same control with the same time stamp (as test keys all have) for one travelling on.
    const auto choose = [&f](const char* button, QWidget* pressedIn) {
        f.h.dialogAnswers.append([button](QDialog& d) {
            d.findChild<QPushButton*>(button)->click();
            return d.result();
        });
        QTest::keyClick(pressedIn, Qt::Key_F12);
    };
    choose("cmdIT", f.h.window->ListInput);
    QCOMPARE(programState().LanguageCode, QString("IT"));
    const QStringList italian = texts();
    QCOMPARE(italian.at(0), "3 " + Get_Message(20601, "Files") + " - 0 " + Get_Message(190, "Selected"));
    QVERIFY2(italian.at(1).startsWith(Get_Message(456, "Found") + " 3 " + Get_Message(20610, "files in") + " "),
             qPrintable(italian.at(1)));
    QVERIFY2(italian.at(1).endsWith(" " + Get_Message(457, "second(s)")), qPrintable(italian.at(1)));
    // The expected texts above come from Get_Message, which is handed the English wording too. If
    // it gave that wording back, those checks would pass without a translation; this loop rules
    // that out.
    for (int i = 0; i < 2; ++i)
        QVERIFY2(italian.at(i) != english.at(i), qPrintable(italian.at(i)));

    // And back: nothing stays Italian.
    choose("cmdEN", f.h.window->Dir1);
    QCOMPARE(programState().LanguageCode, QString("EN"));
    // Equality covers the elapsed seconds as well, so the summary has to be rebuilt with the
    // figures of the finished run.
    QCOMPARE(texts(), english);
}

void SearchWindowTest::reopeningKeepsResultsAndHistory()
{
    SearchFixture f;
    f.withWindow([&](frmFileSearch& s) {
        // On first opening the box offers the folder that the main window lists.
        QCOMPARE(s.CboURL->currentText(), f.h.env.scratch() + "/elsewhere");
        f.search(s, f.root + "/");
        QCOMPARE(s.listFiles->topLevelItemCount(), 3);
        s.close();
        QVERIFY(!s.isVisible());
    });
    // The history holds the folder without its closing slash, whereas the last search keeps the
    // text as it was typed.
    QCOMPARE(Get_Setting("SearchURL", "0"), f.root);
    QCOMPARE(Get_Setting("LastSearch", "Path"), f.root + "/");
    f.withWindow([&](frmFileSearch& s) {
        // Rows of the earlier run are still there before any new search.
        QCOMPARE(s.listFiles->topLevelItemCount(), 3);
        QCOMPARE(s.CboURL->itemText(0), f.root);
        // The same folder again stands once, on top.
        f.search(s, f.root);
        f.search(s, f.h.env.scratch() + "/elsewhere");
        // Searching the music folder again adds no second entry, and "elsewhere" is new, which
        // makes two.
        QCOMPARE(s.CboURL->count(), 2);
        QCOMPARE(s.CboURL->itemText(0), f.h.env.scratch() + "/elsewhere");
        QTest::keyClick(&s, Qt::Key_Escape);
    });
    QVERIFY(f.h.fake.dialogs->allAnswered());
}

void SearchWindowTest::exploreAndUnreadableEntries()
{
    SearchFixture f;
    // A named pipe matches the pattern by its name but is no regular file. Opening it for reading
    // would normally wait for a writer, so the scan has to report it without blocking.
    QCOMPARE(::mkfifo(QFile::encodeName(f.root + "/Pop/pipe.mp3").constData(), 0644), 0);
    f.withWindow([&](frmFileSearch& s) {
        f.search(s, f.root);
        QCOMPARE(rowNames(s), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
        // The summary says that something could not be read; its tip names it.
        QVERIFY2(s.sbMain->currentMessage().endsWith(" - 1 could not be read"), qPrintable(s.sbMain->currentMessage()));
        QVERIFY(s.sbMain->toolTip().contains(f.root + "/Pop/pipe.mp3"));
        clickRow(s, "c.mp3");
        // Alt+E opens the folder of the clicked row, not the file, and the path ends with a slash.
        QTest::keyClick(&s, Qt::Key_E, Qt::AltModifier);
        QTest::keyClick(&s, Qt::Key_Escape);
    });
    QCOMPARE(f.h.fake.shell->opened, QStringList{f.root + "/Pop/"});
}

void SearchWindowTest::resizeGivesTheListTheRoom()
{
    SearchFixture f;
    f.withWindow([&](frmFileSearch& s) {
        s.resize(1000, 700);
        // Lets pending layout events run, so that the geometry read below is that of the new size.
        QCoreApplication::processEvents();
        QCOMPARE(s.frmSearch->width(), 1000);
        const QRect list = s.listFiles->geometry();
        QCOMPARE(list.left(), 64);
        // QRect::bottom() is top + height - 1, so the next free line is one further down. The list
        // fills the space between the frame and the status bar with no gap.
        QCOMPARE(list.top(), s.frmSearch->geometry().bottom() + 1);
        QCOMPARE(list.width(), 1000 - 64);
        QCOMPARE(list.bottom() + 1, s.sbMain->geometry().top());
        QCOMPARE(s.txtFileSpec->width(), 1000 - s.cmdSearch->x() - s.txtFileSpec->x());
        QCOMPARE(s.CboURL->width(), s.txtFileSpec->width());
        QTest::keyClick(&s, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!s.isVisible());
    });
}

QTEST_MAIN(SearchWindowTest)
#include "search_window_test.moc"
