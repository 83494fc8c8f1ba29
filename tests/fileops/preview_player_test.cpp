#include "common/program_state.h"
#include "fileops/ui/player_bar.h"
#include "fileops/ui/preview_player.h"
#include "platform/qt/qt_media_player.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

// The preview player on Qt Multimedia's real back end, playing to the (null) sound device.
namespace {
using Button = DialogService::Button;
constexpr int PlayTimeout = 15000;

// A player whose notices come late, as a real back end's do: each call's notices wait
// until deliver(); with holdNotices those of an earlier file come only after the next
// file's own.
class LateNoticePlayer : public MediaPlayer {
public:
    void setFileName(const QString& path) override
    {
        if (!file.isEmpty()) {
            // The file that goes reports its last seek and then nothing loaded.
            notice(loads, [this, at = at] { onPositionChange(at); });
            notice(loads, [this] { onDurationChange(0); });
        }
        file = path;
        at = 0;
        state = Stopped;
        ++loads;
        if (!path.isEmpty())
            notice(loads, [this, length = lengths.value(path)] { onDurationChange(length); });
    }
    QString fileName() const override { return file; }
    void play() override { changeState(Playing); }
    void pause() override { changeState(Paused); }
    void stop() override { changeState(Stopped); }
    PlayState playState() const override { return state; }
    double duration() const override { return file.isEmpty() ? 0 : lengths.value(file) / 1000.0; }
    qint64 position() const override { return at; }
    void setPosition(qint64 milliseconds) override
    {
        at = milliseconds;
        seeks.append(milliseconds);
        notice(loads, [this, milliseconds] { onPositionChange(milliseconds); });
    }

    // The playing position moves on and is reported, as the back end's clock does.
    void tick(qint64 milliseconds)
    {
        if (state != Playing)
            return;
        at += milliseconds;
        onPositionChange(at);
    }
    void deliver()
    {
        QList<QPair<quint64, std::function<void()>>> waiting;
        waiting.swap(pending);
        if (holdNotices)
            std::stable_sort(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& n : waiting)
            n.second();
    }

    QHash<QString, qint64> lengths;
    QList<qint64> seeks;
    bool holdNotices = false;

private:
    void notice(quint64 load, std::function<void()> f)
    {
        pending.append({load, std::move(f)});
        if (!holdNotices)
            deliver();
    }
    void changeState(PlayState now)
    {
        const PlayState before = state;
        state = now;
        notice(loads, [this, before, now] { onPlayStateChange(before, now); });
    }
    QString file;
    qint64 at = 0;
    PlayState state = Stopped;
    quint64 loads = 0;
    QList<QPair<quint64, std::function<void()>>> pending;
};

mp3fixture::Audio seconds(double length)
{
    mp3fixture::Audio audio;
    audio.frames = int(length * 44100 / 1152);
    return audio;
}
} // namespace

class PreviewPlayerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void playPauseAndThirdPressResumes();
    void stopAndEscReturnToIdleAndPlayAgainFromTheStart();
    void endOfPlaybackReturnsToIdle();
    void secondFileReplacesTheCopy();
    void renameWhilePlayingKeepsPlaying();
    void copyThatCannotBeMadeIsReported_data();
    void copyThatCannotBeMadeIsReported();
    void fileThatCannotBePlayedIsReported();
    void shutdownUnloadsAndRemovesTheCopy();
    void aClickBesideTheHandleJumpsThere();
    void lateNoticesOfTheLastFileAndQueuedClicksLeaveTheNextAlone();

private:
    void startOnFolder();
    void play(const QString& name);
    void verifyIdle();
    MediaPlayer& player() { return *h->fake.platform.previewPlayer; }
    std::unique_ptr<MainWindowHarness> h;
    QString folder;
    QByteArray oldCache;
};

void PreviewPlayerTest::init()
{
    h = std::make_unique<MainWindowHarness>();
    // The preview copy goes to a cache folder of the test's own.
    oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(h->env.scratch() + "/cache"));
    h->fake.platform.previewPlayer = std::make_unique<QtMediaPlayer>();
    h->fake.player = nullptr;
    folder = h->env.scratch() + "/music";
    QVERIFY(QDir().mkpath(folder));
    mp3fixture::Tags tags;
    tags.title = "A";
    QVERIFY(mp3fixture::writeMp3(folder + "/a.mp3", tags, seconds(6)));
    tags.title = "B";
    QVERIFY(mp3fixture::writeMp3(folder + "/b.mp3", tags, seconds(7)));
    QVERIFY(mp3fixture::writeMp3(folder + "/short.mp3", {}, seconds(0.6)));
}

void PreviewPlayerTest::cleanup()
{
    h.reset();
    if (oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", oldCache);
}

void PreviewPlayerTest::startOnFolder()
{
    h->startOn(folder);
    QVERIFY(h->window);
    QVERIFY(programState().PlayTempFile.startsWith(h->env.scratch() + "/cache/Vardel/"));
}

void PreviewPlayerTest::play(const QString& name)
{
    h->clickRow(name);
    QCOMPARE(programState().CurrentFileName, name);
    QVERIFY(h->window->CmdPlay->isEnabled());
    QTest::mouseClick(h->window->CmdPlay, Qt::LeftButton);
}

void PreviewPlayerTest::verifyIdle()
{
    frmMain& w = *h->window;
    QVERIFY(player().fileName().isEmpty());
    QVERIFY(w.preview->PlayLoaded().isEmpty());
    QVERIFY(w.MediaPlayer1->isVisibleTo(&w));
    QVERIFY(!w.LabMusic->isVisibleTo(&w));
    QVERIFY(w.txtPlay->isVisibleTo(&w));
    QCOMPARE(w.txtPlay->text(), QString());
    QVERIFY(w.mnuPlay->isEnabled());
    QVERIFY(!w.mnuStop->isEnabled());
    QCOMPARE(w.MediaPlayer1->sldPosition->value(), 0);
}

void PreviewPlayerTest::playPauseAndThirdPressResumes()
{
    startOnFolder();
    frmMain& w = *h->window;
    verifyIdle();

    play("a.mp3");
    const ProgramState& st = programState();
    QCOMPARE(player().fileName(), st.PlayTempFile);
    QCOMPARE(w.preview->PlayLoaded(), folder + "/a.mp3");
    QCOMPARE(mp3fixture::readFile(st.PlayTempFile), mp3fixture::readFile(folder + "/a.mp3"));
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Playing, PlayTimeout);
    QCOMPARE(w.txtPlay->text(), QString(" a.mp3 "));
    QVERIFY(w.mnuStop->isEnabled());
    QVERIFY(w.MediaPlayer1->isVisibleTo(&w));
    QVERIFY(!w.LabMusic->isVisibleTo(&w));
    // The slider follows the playing position; the total time is the file's length.
    // 229 frames: 5.98 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(w.MediaPlayer1->LabTimes->text().section(" / ", 1), QString("0:05"), PlayTimeout);
    QCOMPARE(w.MediaPlayer1->sldPosition->maximum(), int(player().duration() * 1000));
    QTRY_VERIFY_WITH_TIMEOUT(w.MediaPlayer1->sldPosition->value() > 0, PlayTimeout);

    QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Paused, PlayTimeout);
    QCOMPARE(w.txtPlay->text(), QString(" a.mp3 "));
    QVERIFY(w.mnuStop->isEnabled());
    const qint64 pausedAt = player().position();

    // The third press, here from the pop-up menu, resumes where it paused.
    w.mnuPlay->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Playing, PlayTimeout);
    QVERIFY(player().position() >= pausedAt);
    QCOMPARE(player().fileName(), st.PlayTempFile);
}

void PreviewPlayerTest::stopAndEscReturnToIdleAndPlayAgainFromTheStart()
{
    startOnFolder();
    frmMain& w = *h->window;
    play("a.mp3");
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Playing, PlayTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(player().position() > 300, PlayTimeout);

    w.mnuStop->trigger();
    verifyIdle();
    // Stop shows the current file in the panel again.
    QCOMPARE(w.txtTit->text().trimmed().endsWith("A"), true);

    // Play/Pause on the same file loads it again and plays from its start.
    QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Playing, PlayTimeout);
    QVERIFY(player().position() < 1000);

    // Esc stops while a file is loaded...
    QTest::keyClick(w.ListInput, Qt::Key_Escape);
    verifyIdle();
    // ...and does nothing when none is.
    QTest::keyClick(w.ListInput, Qt::Key_Escape);
    verifyIdle();
    QVERIFY(h->fake.dialogs->asked.isEmpty());
}

void PreviewPlayerTest::endOfPlaybackReturnsToIdle()
{
    startOnFolder();
    frmMain& w = *h->window;
    play("short.mp3");
    QCOMPARE(w.txtPlay->text(), QString(" short.mp3 "));
    QTRY_VERIFY_WITH_TIMEOUT(player().fileName().isEmpty(), PlayTimeout);
    verifyIdle();

    // After the end, Play/Pause plays the file again.
    QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
    QCOMPARE(player().fileName(), programState().PlayTempFile);
    QTRY_VERIFY_WITH_TIMEOUT(player().fileName().isEmpty(), PlayTimeout);
    QVERIFY(h->fake.dialogs->asked.isEmpty());
}

void PreviewPlayerTest::secondFileReplacesTheCopy()
{
    startOnFolder();
    frmMain& w = *h->window;
    play("a.mp3");
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Playing, PlayTimeout);

    // Another file while one plays goes straight to loading it.
    play("b.mp3");
    const QString copy = programState().PlayTempFile;
    QCOMPARE(w.preview->PlayLoaded(), folder + "/b.mp3");
    QCOMPARE(mp3fixture::readFile(copy), mp3fixture::readFile(folder + "/b.mp3"));
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Playing, PlayTimeout);
    QCOMPARE(w.txtPlay->text(), QString(" b.mp3 "));
    // 267 frames: 6.97 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(w.MediaPlayer1->LabTimes->text().section(" / ", 1), QString("0:06"), PlayTimeout);
    // One copy at a time, and never in the listed folder.
    QCOMPARE(QDir(QFileInfo(copy).path()).entryList(QDir::Files), QStringList{"~Tmp_play.mp3"});
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"a.mp3", "b.mp3", "short.mp3"}));
}

void PreviewPlayerTest::renameWhilePlayingKeepsPlaying()
{
    startOnFolder();
    frmMain& w = *h->window;
    const QString before = folder + "/a.mp3";
    const QString after = folder + "/renamed.mp3";
    const QByteArray bytes = mp3fixture::readFile(before);
    play("a.mp3");
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Playing, PlayTimeout);

    // What a rename does around the file: release it, rename it, tell the player.
    w.preview->releaseFile(before);
    QVERIFY(QFile::rename(before, after));
    w.preview->fileRenamed(before, after);
    QCOMPARE(player().playState(), MediaPlayer::Playing);
    const qint64 at = player().position();
    QTRY_VERIFY_WITH_TIMEOUT(player().position() > at + 200, PlayTimeout);
    QCOMPARE(w.preview->PlayLoaded(), after);
    // The listed file was only read.
    QCOMPARE(mp3fixture::readFile(after), bytes);

    // Play/Pause on the renamed file pauses the preview that plays it.
    programState().CurrentFilePath = after;
    programState().CurrentFileName = "renamed.mp3";
    w.mnuPlay->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Paused, PlayTimeout);

    // A delete stops the preview of its file, and only of its file.
    w.preview->stopPreviewOf(folder + "/b.mp3");
    QCOMPARE(w.preview->PlayLoaded(), after);
    w.preview->stopPreviewOf(after);
    verifyIdle();
}

void PreviewPlayerTest::copyThatCannotBeMadeIsReported_data()
{
    QTest::addColumn<bool>("listedFileGone");
    QTest::addColumn<QString>("reason");
    QTest::newRow("listed file gone") << true << "No such file or directory";
    QTest::newRow("cache folder gone") << false << "No such file or directory";
}

void PreviewPlayerTest::copyThatCannotBeMadeIsReported()
{
    QFETCH(bool, listedFileGone);
    QFETCH(QString, reason);
    startOnFolder();
    frmMain& w = *h->window;
    h->clickRow("a.mp3");
    const QString failing = listedFileGone ? folder + "/a.mp3" : programState().PlayTempFile;
    if (listedFileGone)
        QVERIFY(QFile::remove(failing));
    else
        QVERIFY(QDir(QFileInfo(failing).path()).removeRecursively());

    h->fake.dialogs->answer(Button::Ok, "The file cannot be copied for playing:");
    QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
    QVERIFY(h->fake.dialogs->allAnswered());
    QCOMPARE(h->fake.dialogs->asked.size(), 1);
    const QString text = h->fake.dialogs->asked.first().message.text;
    QVERIFY2(text.contains(reason + ": " + failing), qPrintable(text));
    QVERIFY(text.contains(folder + "/a.mp3"));
    verifyIdle();
}

void PreviewPlayerTest::fileThatCannotBePlayedIsReported()
{
    QVERIFY(mp3fixture::writeFile(folder + "/noise.mp3", QByteArray(4000, 'x')));
    startOnFolder();
    frmMain& w = *h->window;
    h->fake.dialogs->answer(Button::Ok, "This file cannot be played:");
    h->clickRow("noise.mp3");
    QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(h->fake.dialogs->allAnswered(), PlayTimeout);
    QVERIFY(h->fake.dialogs->asked.first().message.text.contains("noise.mp3"));
    verifyIdle();
}

void PreviewPlayerTest::shutdownUnloadsAndRemovesTheCopy()
{
    startOnFolder();
    play("a.mp3");
    QTRY_COMPARE_WITH_TIMEOUT(player().playState(), MediaPlayer::Playing, PlayTimeout);
    const QString copy = programState().PlayTempFile;
    QVERIFY(QFile::exists(copy));
    h->close();
    QCOMPARE(player().playState(), MediaPlayer::Stopped);
    QVERIFY(player().fileName().isEmpty());
    QVERIFY(!QFile::exists(copy));
}

void PreviewPlayerTest::aClickBesideTheHandleJumpsThere()
{
    PlayerBar bar(nullptr);
    bar.resize(400, 20);
    bar.show();
    bar.showDuration(180000);
    QList<qint64> asked;
    connect(&bar, &PlayerBar::seekRequested, &bar, [&asked](qint64 position) { asked.append(position); });
    QSlider* slider = bar.sldPosition;
    // Three quarters along the groove: the player is asked for about three quarters of the
    // playing time, not for one small step.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    QVERIFY(!asked.isEmpty());
    QVERIFY2(asked.last() > 120000 && asked.last() < 150000, qPrintable(QString::number(asked.last())));
}

void PreviewPlayerTest::lateNoticesOfTheLastFileAndQueuedClicksLeaveTheNextAlone()
{
    auto late = std::make_unique<LateNoticePlayer>();
    LateNoticePlayer& fake = *late;
    h->fake.platform.previewPlayer = std::move(late);
    startOnFolder();
    frmMain& w = *h->window;
    QSlider* slider = w.MediaPlayer1->sldPosition;
    const auto clickAt = [slider](double part) {
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(int(slider->width() * part), slider->height() / 2));
    };

    fake.lengths = {{programState().PlayTempFile, 6000}};
    play("a.mp3");
    fake.deliver();
    fake.tick(1000);
    QCOMPARE(w.MediaPlayer1->LabTimes->text(), QString("0:01 / 0:06"));
    // Two quick clicks: the back end has not yet answered them when the next file is asked for.
    clickAt(0.5);
    clickAt(0.75);
    QCOMPARE(fake.seeks.size(), 2);
    fake.holdNotices = true;

    h->clickRow("b.mp3");
    // Two more clicks reach the slider while the next file loads.
    for (double part : {0.25, 0.5}) {
        const QPointF at(slider->width() * part, slider->height() / 2);
        QCoreApplication::postEvent(slider, new QMouseEvent(QEvent::MouseButtonPress, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {}));
        QCoreApplication::postEvent(slider, new QMouseEvent(QEvent::MouseButtonRelease, at, slider->mapToGlobal(at), Qt::LeftButton, {}, {}));
    }
    fake.lengths = {{programState().PlayTempFile, 7000}};
    QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
    QCOMPARE(w.preview->PlayLoaded(), folder + "/b.mp3");
    // A click aimed at the last file's bar does not seek the next one.
    QCOMPARE(fake.seeks.size(), 2);

    // The next file's notices come first, the last file's late ones after them.
    fake.deliver();
    fake.tick(1500);
    QCOMPARE(fake.playState(), MediaPlayer::Playing);
    QCOMPARE(slider->maximum(), 7000);
    QCOMPARE(slider->value(), 1500);
    QCOMPARE(w.MediaPlayer1->LabTimes->text(), QString("0:01 / 0:07"));
    // The next file's bar seeks the next file.
    clickAt(0.5);
    QCOMPARE(fake.seeks.size(), 3);
    QVERIFY2(qAbs(fake.seeks.last() - 3500) < 200, qPrintable(QString::number(fake.seeks.last())));
}

QTEST_MAIN(PreviewPlayerTest)
#include "preview_player_test.moc"
