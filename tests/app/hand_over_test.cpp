// What a later start hands over is never lost: held while the window is busy or still
// starting, and opened once it is free. A start that hands over to a fresh copy itself
// (the restart rule) ends, also before its event loop runs.
#include "common/program_state.h"
#include "common/settings_store.h"
#include "platform/qt/qt_instance_guard.h"
#include "support/main_window_harness.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUuid>

using Button = DialogService::Button;

namespace {
// A preview player through which the test turns the file the window is about to read
// into a folder: the read fails as it does for a file that cannot be read.
class FileTurnsIntoAFolder : public FakeMediaPlayer {
public:
    explicit FileTurnsIntoAFolder(QString path) : path_(std::move(path)) {}
    QString fileName() const override
    {
        if (programState().CurrentFilePath == path_ && QFileInfo(path_).isFile()) {
            QFile::remove(path_);
            QDir().mkpath(path_);
        }
        return FakeMediaPlayer::fileName();
    }

private:
    QString path_;
};
} // namespace

class HandOverTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The running copy receives a path before it has said what to do with paths (it is
    // still starting): the path is opened once it says so.
    void aPathBeforeTheHandlerIsHeld()
    {
        const QString name = QStringLiteral("vardel-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QtInstanceGuard first(name);
        QVERIFY(!first.anotherCopyRunning());
        QtInstanceGuard second(name);
        QVERIFY(second.anotherCopyRunning());
        QVERIFY(second.handOver(QStringLiteral("/music/a.mp3")));
        // Time for the running copy to receive it.
        QTest::qWait(300);
        QStringList opened;
        first.onOpenRequest([&opened](const QString& path) { opened.append(path); });
        QTRY_COMPARE(opened, QStringList{"/music/a.mp3"});
    }

    void aPathWhileTheWindowIsBusyIsOpenedAfter_data()
    {
        QTest::addColumn<QString>("busy");
        QTest::newRow("events off") << "events off";
        QTest::newRow("a modal window open") << "modal window";
    }
    void aPathWhileTheWindowIsBusyIsOpenedAfter()
    {
        QFETCH(QString, busy);
        MainWindowHarness h;
        const QString first = h.env.scratch() + "/first";
        const QString other = h.env.scratch() + "/other";
        MainWindowHarness::makeFiles(first, {"a1.mp3"});
        MainWindowHarness::makeFiles(other, {"b1.mp3", "b2.mp3"});
        h.startOn(first);
        QDialog modal(h.window.get());
        if (busy == QLatin1String("events off")) {
            programState().EventsEnabled = false;
        } else {
            modal.setModal(true);
            modal.show();
            QVERIFY(QTest::qWaitForWindowExposed(&modal));
        }
        h.fake.guard->open(other + "/b2.mp3");
        QTest::qWait(300);
        QCOMPARE(programState().CurrentFolder, first);
        programState().EventsEnabled = true;
        modal.hide();
        QTRY_COMPARE(programState().CurrentFolder, other);
        QCOMPARE(programState().CurrentFileName, QStringLiteral("b2.mp3"));
    }

    // The first listed file cannot be read while the window starts: a fresh copy takes
    // over on it, and this copy ends at once with no window, as the real end of the
    // process does before the event loop runs.
    void theRestartRuleDuringTheStartEndsThisCopy()
    {
        MainWindowHarness h;
        const QString folder = h.env.scratch() + "/music";
        MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3"});
        auto player = std::make_unique<FileTurnsIntoAFolder>(folder + "/a.mp3");
        h.fake.player = player.get();
        h.fake.platform.previewPlayer = std::move(player);
        h.options.endProcess = nullptr;
        h.fake.dialogs->answer(Button::Ok, "File : " + folder + "/a.mp3");
        h.seedLanguage();
        Save_Setting(QStringLiteral("UserDef"), QStringLiteral("Path"), folder);
        Save_Setting(QStringLiteral("UserDef"), QStringLiteral("swOrd"), QStringLiteral("A"));
        QVERIFY(!h.start());
        QCOMPARE(h.fake.launcher->started.size(), 1);
        QCOMPARE(h.fake.launcher->started[0].arguments, QStringList({folder + "/a.mp3", "*X##"}));
        QVERIFY(h.fake.dialogs->allAnswered());
    }
};

QTEST_MAIN(HandOverTest)
#include "hand_over_test.moc"
