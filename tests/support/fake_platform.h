/*
 * Stands in for the desktop around the program: shell, process starts, volumes, instance guard,
 * sound card and media player. Each double answers from public fields that a test sets beforehand,
 * and several also record the calls made to them for the test to read afterwards. FakePlatform
 * bundles them with the scripted dialogs into the one Platform that the program is given.
 */
#pragma once

#include "platform/platform.h"
#include "support/scripted_dialogs.h"

#include <QHash>
#include <QStringList>

class RecordingShell : public ShellService {
public:
    Result open(const QString& target) override
    {
        // Recorded whatever `result` says, so a refused open can be checked too.
        opened.append(target);
        return result;
    }
    QStringList opened;
    Result result = Result::Ok;
};

class RecordingLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        // Nothing is started, yet the caller is told that it was.
        return true;
    }
    // A name without an entry gives an empty path, so programs count as not found until a test
    // adds them.
    QString findExecutable(const QString& name) override { return executables.value(name); }
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> started;
    QHash<QString, QString> executables;
};

class FakeVolumes : public VolumeService {
public:
    QList<Volume> volumes() override { return list; }
    QList<Volume> list{Volume{QStringLiteral("/"), QStringLiteral("root"), true, false, false}};
};

class FakeInstanceGuard : public InstanceGuard {
public:
    bool anotherCopyRunning() override { return running; }
    void activateRunningCopy() override { ++activationsAsked; }
    bool handOver(const QString& path) override
    {
        // The path is kept even when no copy runs; the return value then tells the caller that
        // nobody took it.
        handedOver.append(path);
        return running;
    }
    void takeOverWhenFree() override { ++takeOversAsked; }
    void onActivationRequest(std::function<void()> handler) override { activate = std::move(handler); }
    void onOpenRequest(std::function<void(const QString&)> handler) override { open = std::move(handler); }
    bool running = false;
    int activationsAsked = 0;
    int takeOversAsked = 0;
    QStringList handedOver;
    // Handlers the program registered. A test calls them to act as another copy; until
    // registration they are empty, and calling an empty one throws.
    std::function<void()> activate;
    std::function<void(const QString&)> open;
};

class FakeSoundDevice : public SoundDevice {
public:
    bool soundCardPresent() override { return present; }
    bool present = true;
};

class FakeMediaPlayer : public MediaPlayer {
public:
    void setFileName(const QString& path) override
    {
        file = path;
        state = Stopped;
        history.append(path);
    }
    QString fileName() const override { return file; }
    void play() override { state = Playing; }
    void pause() override { state = Paused; }
    void stop() override { state = Stopped; }
    PlayState playState() const override { return state; }
    double duration() const override { return seconds; }
    // Time does not pass here: the position stays as last set, through play, stop and a change of
    // file.
    qint64 position() const override { return at; }
    void setPosition(qint64 milliseconds) override { at = milliseconds; }
    QString file;
    qint64 at = 0;
    PlayState state = Stopped;
    // In seconds, unlike the position: a length of 2.5 ends at position 2500.
    double seconds = 0;
    QStringList history;
};

// A platform of doubles (the file operations are the real ones: tests work in
// temporary folders). The typed pointers reach the doubles behind the interfaces.
struct FakePlatform {
    FakePlatform();
    Platform platform;
    ScriptedDialogService* dialogs;
    RecordingShell* shell;
    RecordingLauncher* launcher;
    FakeVolumes* volumes;
    FakeInstanceGuard* guard;
    FakeSoundDevice* sound;
    FakeMediaPlayer* player;
};
