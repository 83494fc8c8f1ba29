/*
 * Runs DriveListBox over a fake volume list and checks which row a path selects, what the rows say
 * and when driveChanged fires. A test fills FakeVolumes, builds the box on it, then changes the
 * choice by path, key, wheel or row index. Changing the fake's list afterwards has no visible
 * effect until reload or showPopup makes the box read it again. Signal spies are created after the
 * starting choice is made, so they count only what follows.
 */
#include "browse/ui/drive_list_box.h"
#include "support/fake_platform.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// The defaults describe an ordinary mounted volume: ready, neither optical nor on the network. The
// values are passed on by position, so their order here must match Volume.
Volume volume(const QString& root, const QString& label = {}, bool ready = true,
              bool optical = false, bool network = false)
{
    return Volume{root, label, ready, optical, network};
}

// Deeper roots deliberately stand after the shallower ones that also hold their paths.
QList<Volume> sampleVolumes()
{
    // /media stands between DISC and DISC2, so list order alone cannot give the answer. For
    // /media/user/DISC/x the first volume holding the path is / and the last is /media, yet the
    // longest root, /media/user/DISC, must win.
    return {volume(QStringLiteral("/"), QStringLiteral("system")),
            volume(QStringLiteral("/media/user/DISC"), QStringLiteral("Songs"), true, true),
            volume(QStringLiteral("/media")),
            volume(QStringLiteral("/media/user/DISC2")),
            volume(QStringLiteral("/home"), QStringLiteral("home"))};
}

QStringList rowTexts(const QComboBox& box)
{
    QStringList texts;
    for (int row = 0; row < box.count(); ++row)
        texts.append(box.itemText(row));
    return texts;
}

} // namespace

class DriveListBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsShowRootAndLabel();
    void setDrivePicksTheVolumeHoldingThePath_data();
    void setDrivePicksTheVolumeHoldingThePath();
    void pathNoVolumeHoldsChangesNothing();
    void driveChangedOnChangeOnly();
    void userChoiceIsReported();
    void reload_data();
    void reload();
    void openingTheListReadsTheVolumesAgain();
    void volumeAtGivesTheRowsVolume();
};

void DriveListBoxTest::rowsShowRootAndLabel()
{
    FakeVolumes fake;
    fake.list = {volume(QStringLiteral("/"), QStringLiteral("system")),
                 volume(QStringLiteral("/media/no label")),
                 volume(QStringLiteral("/media/odd"), QStringLiteral("two\nlines [x]"))};
    DriveListBox box(fake);
    // A label goes in brackets after the root, and an empty label adds no brackets. The line feed
    // is shown as the visible symbol U+240A so the row stays on one line, while brackets inside
    // the label are left alone.
    QCOMPARE(rowTexts(box), (QStringList{QStringLiteral("/ [system]"),
                                         QStringLiteral("/media/no label"),
                                         QStringLiteral("/media/odd [two\u240Alines [x]]")}));
    QCOMPARE(box.drive(), QStringLiteral("/"));
}

void DriveListBoxTest::setDrivePicksTheVolumeHoldingThePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("deep path on the disc") << "/media/user/DISC/Artist/a.mp3" << "/media/user/DISC";
    QTest::newRow("the disc's root") << "/media/user/DISC" << "/media/user/DISC";
    QTest::newRow("root with trailing slash") << "/media/user/DISC/" << "/media/user/DISC";
    QTest::newRow("longer name is another volume") << "/media/user/DISC2/x" << "/media/user/DISC2";
    // A root holds a path only up to a folder boundary. DISCO begins with the letters of DISC, but
    // no slash follows them, so the next shorter root, /media, takes it.
    QTest::newRow("name prefix is no folder prefix") << "/media/user/DISCO" << "/media";
    QTest::newRow("between two mounts") << "/media/user" << "/media";
    QTest::newRow("prefix of a mount name") << "/homework" << "/";
    QTest::newRow("path under home") << "/home/user/Music" << "/home";
    QTest::newRow("the root") << "/" << "/";
    QTest::newRow("anything else") << "/usr/share/music" << "/";
    // The path is cleaned to /media/user/DISC/x before matching. Compared as written, it would
    // begin with /home and select the wrong volume.
    QTest::newRow("dots cleaned first") << "/home/../media/user/DISC/./x" << "/media/user/DISC";
}

void DriveListBoxTest::setDrivePicksTheVolumeHoldingThePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);

    FakeVolumes fake;
    fake.list = sampleVolumes();
    DriveListBox box(fake);
    // Start away from every expected answer so that each row is a real change.
    box.setDrive(QStringLiteral("/media/user/DISC2"));
    // The row that expects DISC2 would otherwise start on its own answer and pass even if setDrive
    // did nothing.
    if (expected == QLatin1String("/media/user/DISC2"))
        box.setDrive(QStringLiteral("/home"));

    box.setDrive(path);
    QCOMPARE(box.drive(), expected);
    // indexOfPath only looks up the row and setDrive selects it, so for one path the two must
    // agree.
    QCOMPARE(box.indexOfPath(path), box.currentIndex());
    QCOMPARE(box.volumeAt(box.currentIndex()).rootPath, expected);
}

void DriveListBoxTest::pathNoVolumeHoldsChangesNothing()
{
    FakeVolumes fake;
    // There is no / volume here, so a path can really belong to nothing. /media is the parent of
    // both roots, but neither root holds it.
    fake.list = {volume(QStringLiteral("/media/a")), volume(QStringLiteral("/media/b"))};
    DriveListBox box(fake);
    box.setDrive(QStringLiteral("/media/b/x"));
    QCOMPARE(box.drive(), QStringLiteral("/media/b"));
    QSignalSpy changed(&box, &DriveListBox::driveChanged);

    for (const QString& path : {QStringLiteral("/media/c"), QStringLiteral("/media"), QString()}) {
        QCOMPARE(box.indexOfPath(path), -1);
        box.setDrive(path);
        QCOMPARE(box.drive(), QStringLiteral("/media/b"));
    }
    QCOMPARE(changed.count(), 0);
}

void DriveListBoxTest::driveChangedOnChangeOnly()
{
    FakeVolumes fake;
    fake.list = sampleVolumes();
    DriveListBox box(fake);
    QCOMPARE(box.drive(), QStringLiteral("/"));
    QSignalSpy changed(&box, &DriveListBox::driveChanged);

    // The expected counts are running totals over the whole list. After /home/user brings the
    // total to 1, /home and /home/other/deeper stay on the same volume and leave it at 1.
    struct Step {
        QString path;
        int expectedSignals;
    };
    const QList<Step> steps{
        {QStringLiteral("/usr"), 0}, // still the root volume
        {QStringLiteral("/home/user"), 1},
        {QStringLiteral("/home"), 1},
        {QStringLiteral("/home/other/deeper"), 1},
        {QStringLiteral("/media/user/DISC/a"), 2},
        {QStringLiteral("/"), 3},
    };
    for (const Step& step : steps) {
        box.setDrive(step.path);
        QCOMPARE(changed.count(), step.expectedSignals);
    }

    // The owner may read the new drive while being told.
    QString seen;
    // The slot runs during the emit, so it would see the old drive if the signal were sent before
    // the selection was updated.
    connect(&box, &DriveListBox::driveChanged, &box, [&] { seen = box.drive(); });
    box.setDrive(QStringLiteral("/media/user/DISC2"));
    QCOMPARE(seen, QStringLiteral("/media/user/DISC2"));
}

void DriveListBoxTest::userChoiceIsReported()
{
    FakeVolumes fake;
    fake.list = sampleVolumes();
    DriveListBox box(fake);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changed(&box, &DriveListBox::driveChanged);

    // The rows follow sampleVolumes: Down moves from / to the second row, DISC, and the wheel step
    // further on moves to the third, /media.
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.drive(), QStringLiteral("/media/user/DISC"));
    QCOMPARE(changed.count(), 1);

    // Turning the wheel over the closed list moves the choice as well.
    const QPointF at(box.width() / 2.0, box.height() / 2.0);
    // An angle delta of 120 is one notch of an ordinary wheel, and the minus sign turns it towards
    // the user, which means the next row.
    QWheelEvent down(at, box.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&box, &down);
    QCOMPARE(box.drive(), QStringLiteral("/media"));
    QCOMPARE(changed.count(), 2);

    // Picking the row already chosen is no change.
    box.setCurrentIndex(box.currentIndex());
    QCOMPARE(changed.count(), 2);
}

void DriveListBoxTest::reload_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("expectedDrive");
    QTest::addColumn<int>("expectedSignals");
    QTest::addColumn<int>("expectedRows");

    const QStringList three{"/", "/media/a", "/media/b"};
    // The chosen volume moves from the third row to the fourth, yet no signal is expected: a
    // change of drive counts, not a change of row index.
    QTest::newRow("chosen volume still there")
        << three << "/media/b" << QStringList{"/", "/media/new", "/media/a", "/media/b"}
        << "/media/b" << 0 << 4;
    QTest::newRow("chosen volume gone: its holder")
        << three << "/media/b" << QStringList{"/", "/media", "/media/a"} << "/media" << 1 << 3;
    QTest::newRow("chosen volume gone: the root")
        << three << "/media/a" << QStringList{"/", "/media/b"} << "/" << 1 << 2;
    // Without a / volume nothing holds /media/b once it has gone, so the choice falls back to the
    // first row and is reported once.
    QTest::newRow("nothing holds it: the first volume")
        << QStringList{"/media/a", "/media/b"} << "/media/b" << QStringList{"/media/a"}
        << "/media/a" << 1 << 1;
    QTest::newRow("root mounted twice shows once")
        << three << "/media/a" << QStringList{"/", "/media/a", "/media/b", "/media/a"}
        << "/media/a" << 0 << 3;
    // Losing the last volume is a change too: the drive becomes empty and one signal is sent.
    QTest::newRow("no volumes at all") << three << "/media/a" << QStringList{} << "" << 1 << 0;
}

void DriveListBoxTest::reload()
{
    QFETCH(QStringList, before);
    QFETCH(QString, chosen);
    QFETCH(QStringList, after);
    QFETCH(QString, expectedDrive);
    QFETCH(int, expectedSignals);
    QFETCH(int, expectedRows);

    auto volumesOf = [](const QStringList& roots) {
        QList<Volume> list;
        for (const QString& root : roots)
            list.append(volume(root));
        return list;
    };
    FakeVolumes fake;
    fake.list = volumesOf(before);
    DriveListBox box(fake);
    box.setDrive(chosen);
    QCOMPARE(box.drive(), chosen);
    // Created after setDrive, so the starting choice is not counted and the total belongs to
    // reload alone.
    QSignalSpy changed(&box, &DriveListBox::driveChanged);

    fake.list = volumesOf(after);
    box.reload();
    QCOMPARE(box.drive(), expectedDrive);
    QCOMPARE(box.count(), expectedRows);
    QCOMPARE(changed.count(), expectedSignals);
    // With no volumes left the current index is -1. volumeAt then returns a Volume with an empty
    // root, which matches the empty drive expected in that row.
    QCOMPARE(box.volumeAt(box.currentIndex()).rootPath, expectedDrive);
}

void DriveListBoxTest::openingTheListReadsTheVolumesAgain()
{
    FakeVolumes fake;
    fake.list = {volume(QStringLiteral("/"))};
    DriveListBox box(fake);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The box was filled when it was built, so the stick can only appear because showPopup reads
    // the volumes again before the list opens.
    fake.list.append(volume(QStringLiteral("/media/stick"), QStringLiteral("STICK")));
    box.showPopup();
    QCOMPARE(rowTexts(box), (QStringList{QStringLiteral("/"), QStringLiteral("/media/stick [STICK]")}));
    box.hidePopup();
    QCOMPARE(box.drive(), QStringLiteral("/"));
}

void DriveListBoxTest::volumeAtGivesTheRowsVolume()
{
    FakeVolumes fake;
    fake.list = {volume(QStringLiteral("/"), QStringLiteral("system")),
                 volume(QStringLiteral("/media/cd"), QString(), false, true, false),
                 volume(QStringLiteral("/net/share"), QStringLiteral("share"), true, false, true)};
    DriveListBox box(fake);

    // Rows keep the order of the volume list, and a drive that is not ready still has its row.
    const Volume cd = box.volumeAt(1);
    QCOMPARE(cd.rootPath, QStringLiteral("/media/cd"));
    QVERIFY(!cd.ready);
    QVERIFY(cd.optical);
    QVERIFY(!cd.network);
    const Volume share = box.volumeAt(2);
    QCOMPARE(share.label, QStringLiteral("share"));
    QVERIFY(share.ready);
    QVERIFY(share.network);

    // -1 is the index a combo box reports when nothing is selected, and 3 is one past the last of
    // the three rows. Both must give an empty volume that is not ready instead of reading outside
    // the list.
    for (int outside : {-1, 3}) {
        const Volume none = box.volumeAt(outside);
        QVERIFY(none.rootPath.isEmpty());
        QVERIFY(!none.ready);
    }
}

QTEST_MAIN(DriveListBoxTest)
#include "drive_list_box_test.moc"
