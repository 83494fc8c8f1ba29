// What the folder list, Refresh and the drive list do when the file system says no, or
// when the listed folder lies on another volume.
#include "common/program_state.h"
#include "browse/ui/drive_list_box.h"
#include "browse/ui/folder_list_box.h"
#include "browse/ui/navigation.h"
#include "support/main_window_harness.h"
#include "support/ordinary_user.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {
// Finds the row by full path, not by the text shown. -1 means the folder is not listed, which the
// tests also use to check that an entry has gone.
int rowOf(const FolderListBox& box, const QString& path)
{
    for (int i = 0; i < box.count(); ++i)
        if (box.entryPath(i) == path)
            return i;
    return -1;
}

// Sends a real double click to the middle of the row, so the box's own mouse handling runs. The
// row has to be an existing entry.
void doubleClickEntry(FolderListBox& box, int row)
{
    const QRect r = box.visualItemRect(box.item(row));
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

// The tests queue the answer to a message before the action that brings it up, then check that it
// was used and what the message said. Rights are tested as an ordinary user, because the superuser
// is not held back by mode bits.
class NavigationErrorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void folderThatCannotBeOpenedSaysWhyAndStaysOnTheListedFolder();
    void refreshOfADeletedFolderSaysWhatItCannotRead();
    void aTypedFolderThatCannotBeOpenedIsNamedWithTheReason();
    void driveListFollowsTheFolderIntoAnotherVolume();
};

void NavigationErrorsTest::folderThatCannotBeOpenedSaysWhyAndStaysOnTheListedFolder()
{
    MainWindowHarness h;
    const QString top = h.env.scratch() + "/top";
    const QString listed = top + "/listed";
    MainWindowHarness::makeFiles(listed, {"a.mp3"});
    // Made before the window starts, so that the folder is in the list when it is removed later.
    QVERIFY(QDir().mkpath(listed + "/vanishing"));
    h.startOn(listed);
    FolderListBox& box = *h.window->Dir1;
    const int row = rowOf(box, listed + "/vanishing");
    QVERIFY(row >= 0);

    // Removed after it was listed: a case the superuser meets as well.
    QVERIFY(QDir().rmdir(listed + "/vanishing"));
    // The reason is taken from strerror, not written out, so the test holds in whatever language
    // the system words it.
    h.fake.dialogs->answer(DialogService::Button::Ok, QString::fromLocal8Bit(std::strerror(ENOENT)));
    doubleClickEntry(box, row);
    QVERIFY(h.fake.dialogs->allAnswered());
    QVERIFY(h.fake.dialogs->asked.last().message.text.contains(listed + "/vanishing"));
    QCOMPARE(box.path(), listed);
    // The double click had moved the highlight to the folder that failed; it has to return to the
    // listed one.
    QCOMPARE(box.highlightedIndex(), rowOf(box, listed));
    // The entry that turned out to be missing is dropped from the list, while the files of the
    // listed folder stay, as the next check shows.
    QCOMPARE(rowOf(box, listed + "/vanishing"), -1);
    QCOMPARE(h.rows(), QStringList{"a.mp3"});

    // Up leaves the listed folder at once.
    h.window->cmdUp->click();
    QCOMPARE(box.path(), top);

    QVERIFY(QDir().mkpath(top + "/closed"));
    // An empty permission set clears all mode bits, so the folder exists but cannot be opened.
    QVERIFY(QFile::setPermissions(top + "/closed", QFileDevice::Permissions()));
    // Reads the folder again: "closed" was made after the list was filled and would otherwise have
    // no row to click.
    box.setPath(top);
    h.fake.dialogs->answer(DialogService::Button::Ok, QString::fromLocal8Bit(std::strerror(EACCES)));
    {
        // The inner block keeps the ordinary user to the double click alone; the rights are given
        // back after it ends.
        const AsOrdinaryUser user(h.env.scratch());
        QVERIFY(user.active());
        doubleClickEntry(box, rowOf(box, top + "/closed"));
    }
    QFile::setPermissions(top + "/closed", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(h.fake.dialogs->allAnswered());
    // As with the missing folder, the highlight goes back to the folder that is listed.
    QCOMPARE(box.highlightedIndex(), rowOf(box, top));
}

void NavigationErrorsTest::aTypedFolderThatCannotBeOpenedIsNamedWithTheReason()
{
    MainWindowHarness h;
    const QString listed = h.env.scratch() + "/listed";
    const QString closed = h.env.scratch() + "/closed";
    MainWindowHarness::makeFiles(listed, {"a.mp3"});
    QVERIFY(QDir().mkpath(closed));
    QVERIFY(QFile::setPermissions(closed, QFileDevice::Permissions()));
    h.startOn(listed);
    h.window->CboURL->setEditText(closed);
    // Cancel gives up on the typed folder. The text queued with it is the path, and the reason is
    // checked separately below.
    h.fake.dialogs->answer(DialogService::Button::Cancel, closed);
    {
        const AsOrdinaryUser user(h.env.scratch());
        QVERIFY(user.active());
        // Return goes to the line edit inside the combo box, where a typed path is confirmed.
        QTest::keyClick(h.window->CboURL->lineEdit(), Qt::Key_Return);
    }
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(h.fake.dialogs->allAnswered());
    // What could not be opened and the system's reason, not a drive.
    const DialogService::Message& box = h.fake.dialogs->asked.last().message;
    QVERIFY2(box.text.contains(QString::fromLocal8Bit(std::strerror(EACCES))), qPrintable(box.text));
    // A typed folder can be tried again, unlike the double-clicked one above, whose message is
    // answered with Ok.
    QCOMPARE(box.buttons, (QList<DialogService::Button>{DialogService::Button::Retry, DialogService::Button::Cancel}));
    // The failed attempt must not change the shared current folder.
    QCOMPARE(programState().CurrentFolder, listed);
}

void NavigationErrorsTest::refreshOfADeletedFolderSaysWhatItCannotRead()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/going";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3"});
    h.startOn(folder);
    QCOMPARE(h.rows().size(), 2);
    // Deleted behind the window's back, so the two rows are out of date until the refresh.
    QVERIFY(QDir(folder).removeRecursively());

    h.fake.dialogs->answer(DialogService::Button::Ok, QString::fromLocal8Bit(std::strerror(ENOENT)));
    QTest::keyClick(h.window->ListInput, Qt::Key_F5);
    QVERIFY(h.fake.dialogs->allAnswered());
    QVERIFY(h.fake.dialogs->asked.last().message.text.contains(folder));
    // The rows do not outlive their folder: after the message the list is empty.
    QVERIFY(h.rows().isEmpty());
}

void NavigationErrorsTest::driveListFollowsTheFolderIntoAnotherVolume()
{
    MainWindowHarness h;
    const QString home = h.env.scratch() + "/home";
    const QString stick = h.env.scratch() + "/media/stick";
    MainWindowHarness::makeFiles(home, {"a.mp3"});
    MainWindowHarness::makeFiles(stick + "/album", {"s.mp3"});
    // An ordinary scratch folder is presented as a mounted volume through the fake volume list, so
    // no real device is needed. It is added before the window starts.
    h.fake.volumes->list.append(Volume{stick, QStringLiteral("STICK"), true, false, false});
    h.startOn(home);
    QCOMPARE(h.window->Drive1->drive(), QStringLiteral("/"));

    // Into the volume's folder through the folder list: the drive list follows, without
    // a load of the volume's root on the way.
    QVERIFY(h.window->Dir1->setPath(stick + "/album"));
    // The root "/" also contains this folder, but the volume that lies closest around it has to
    // win.
    QCOMPARE(h.window->Drive1->drive(), stick);
    // The album itself is the current folder, not the root of the volume that the drive list now
    // shows.
    QCOMPARE(programState().CurrentFolder, stick + "/album");
    QCOMPARE(h.rows(), QStringList{"s.mp3"});

    // And back out of it.
    QVERIFY(h.window->Dir1->setPath(home));
    // The home folder lies outside the volume, so the drive list has to fall back to the root.
    QCOMPARE(h.window->Drive1->drive(), QStringLiteral("/"));
    QCOMPARE(h.rows(), QStringList{"a.mp3"});
}

QTEST_MAIN(NavigationErrorsTest)
#include "navigation_errors_test.moc"
