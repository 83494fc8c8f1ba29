/*
 * Checks the functions that find the volume holding a path and what is derived from that volume:
 * its ready and optical flags and its display text. volumeOf does the lookup by the longest root
 * that holds the cleaned path, and returns an empty optional when there is none. The flag and text
 * functions are tested with paths inside a volume as well as with its root, so they depend on the
 * same matching rules.
 */
#include "browse/drives.h"

#include "support/fake_platform.h"

#include <QTest>

namespace {
Volume volume(const QString& root, const QString& label, bool ready = true, bool optical = false,
              bool network = false)
{
    return Volume{root, label, ready, optical, network};
}

// A desktop's mounts: the root, a home partition, an empty CD drive, a CD with a disc, a USB
// stick whose name begins like the CD's, a network share and a folder mounted twice.
QList<Volume> desktop()
{
    return {volume("/", "root"),
            volume("/home", "home"),
            volume("/media/ann/CDROM", "", false, true),
            volume("/media/ann/AUDIO", "AUDIO", true, true),
            volume("/media/ann/CDROM2", "Stick"),
            volume("/mnt/nas", "nas", true, false, true),
            volume("/mnt/over", "first"),
            volume("/mnt/over", "second")};
}
} // namespace

// Lets Qt Test carry a Volume in a data column, which text_data needs.
Q_DECLARE_METATYPE(Volume)

class DrivesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void volumeOfPath_data();
    void volumeOfPath();
    void noRootVolume();
    void readiness_data();
    void readiness();
    void text_data();
    void text();
};

void DrivesTest::volumeOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");  // "" for none
    QTest::addColumn<QString>("label");

    QTest::newRow("home folder") << "/home/ann/Music" << "/home" << "home";
    QTest::newRow("root of a volume") << "/home" << "/home" << "home";
    QTest::newRow("root with a slash") << "/home/" << "/home" << "home";
    QTest::newRow("name sharing a prefix") << "/homework/a.mp3" << "/" << "root";
    QTest::newRow("file on the root volume") << "/a.mp3" << "/" << "root";
    QTest::newRow("the root") << "/" << "/" << "root";
    QTest::newRow("CD folder") << "/media/ann/CDROM/Disc 1" << "/media/ann/CDROM" << "";
    QTest::newRow("volume whose root extends another's")
        << "/media/ann/CDROM2/x.mp3" << "/media/ann/CDROM2" << "Stick";
    // Dots are resolved before matching: the path becomes /media/ann/CDROM2/x. Matched as written
    // it would land on CDROM, whose root it begins with.
    QTest::newRow("dot-dot leaves the volume")
        << "/media/ann/CDROM/../CDROM2/x" << "/media/ann/CDROM2" << "Stick";
    QTest::newRow("dot-dot up to the root")
        << "/media/ann/CDROM/../../../home/x" << "/home" << "home";
    QTest::newRow("doubled slashes") << "//media//ann/AUDIO/t.mp3" << "/media/ann/AUDIO"
                                     << "AUDIO";
    // Two volumes share this root, so its length cannot decide between them. The later entry wins,
    // as a later mount covers an earlier one.
    QTest::newRow("mounted twice: the later one") << "/mnt/over/x" << "/mnt/over" << "second";
    // A relative path belongs to no volume, even though / is in the list.
    QTest::newRow("relative path") << "home/ann" << "" << "";
    QTest::newRow("empty path") << "" << "" << "";
}

void DrivesTest::volumeOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QFETCH(QString, label);
    const std::optional<Volume> v = volumeOf(desktop(), path);
    // An empty root in the row stands for no result. Only when a volume was found are its root and
    // label compared.
    QCOMPARE(v.has_value(), !root.isEmpty());
    if (v) {
        QCOMPARE(v->rootPath, root);
        QCOMPARE(v->label, label);
    }
}

void DrivesTest::noRootVolume()
{
    // An empty root is a prefix of every string, so a plain prefix test would let the broken entry
    // claim /tmp/a.mp3. It must match nothing.
    const QList<Volume> list{volume("/media/x", "x"), volume("", "broken")};
    QVERIFY(!volumeOf(list, "/tmp/a.mp3"));
    QVERIFY(!volumeOf({}, "/tmp/a.mp3"));
    QCOMPARE(volumeOf(list, "/media/x/y")->label, QStringLiteral("x"));
}

void DrivesTest::readiness_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("optical");

    QTest::newRow("ordinary volume") << "/home/ann" << true << false;
    QTest::newRow("root") << "/" << true << false;
    // The flags come from the volume and not from the path, so a folder inside the empty drive
    // gives the same answer as the drive's root.
    QTest::newRow("optical, no disc") << "/media/ann/CDROM" << false << true;
    QTest::newRow("optical, no disc, inner path") << "/media/ann/CDROM/a/b.mp3" << false << true;
    QTest::newRow("optical with a disc") << "/media/ann/AUDIO" << true << true;
    QTest::newRow("stick beside the CD") << "/media/ann/CDROM2" << true << false;
    QTest::newRow("network share") << "/mnt/nas/music" << true << false;
    // Without a volume both answers are false: the path is neither ready nor optical.
    QTest::newRow("relative path: no volume") << "music" << false << false;
    QTest::newRow("empty: no volume") << "" << false << false;
}

void DrivesTest::readiness()
{
    QFETCH(QString, path);
    QFETCH(bool, ready);
    QFETCH(bool, optical);
    FakeVolumes volumes;
    volumes.list = desktop();
    QCOMPARE(Testa_CDPronto(volumes, path), ready);
    QCOMPARE(Testa_CDRom(volumes, path), optical);
}

void DrivesTest::text_data()
{
    QTest::addColumn<Volume>("vol");
    QTest::addColumn<QString>("text");

    // A label equal to the last folder of the root would only repeat it, so it is left out.
    // Holiday differs from 3A1F-22C0 and is added in parentheses.
    QTest::newRow("label is the folder name")
        << volume("/media/ann/AUDIO", "AUDIO") << "/media/ann/AUDIO";
    QTest::newRow("no label") << volume("/media/ann/CDROM", "") << "/media/ann/CDROM";
    QTest::newRow("label of its own")
        << volume("/media/ann/3A1F-22C0", "Holiday") << "/media/ann/3A1F-22C0 (Holiday)";
    QTest::newRow("root") << volume("/", "root") << "/ (root)";
}

void DrivesTest::text()
{
    QFETCH(Volume, vol);
    QFETCH(QString, text);
    QCOMPARE(driveText(vol), text);
    // For the root volume this builds //x, so the lookup has to clean the doubled slash before it
    // finds /.
    QCOMPARE(driveTextOf({vol}, vol.rootPath + QStringLiteral("/x")), text);
}


QTEST_GUILESS_MAIN(DrivesTest)
#include "drives_test.moc"
