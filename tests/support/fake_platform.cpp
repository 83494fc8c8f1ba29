/*
 * Fills a Platform with test doubles and keeps a typed pointer to each, so that a test can script
 * and inspect what the program reaches through the interfaces.
 */
#include "support/fake_platform.h"

#include "platform/qt/desktop_file_operations.h"

FakePlatform::FakePlatform()
{
    auto d = std::make_unique<ScriptedDialogService>();
    auto s = std::make_unique<RecordingShell>();
    auto l = std::make_unique<RecordingLauncher>();
    auto v = std::make_unique<FakeVolumes>();
    auto g = std::make_unique<FakeInstanceGuard>();
    auto snd = std::make_unique<FakeSoundDevice>();
    auto p = std::make_unique<FakeMediaPlayer>();
    // Taken before the moves below empty the unique_ptrs. The Platform owns the doubles, so these
    // pointers hold only while it keeps them.
    dialogs = d.get();
    shell = s.get();
    launcher = l.get();
    volumes = v.get();
    guard = g.get();
    sound = snd.get();
    player = p.get();
    platform.dialogs = std::move(d);
    platform.shell = std::move(s);
    platform.processes = std::move(l);
    platform.files = std::make_unique<DesktopFileOperations>();
    platform.volumes = std::move(v);
    platform.instanceGuard = std::move(g);
    platform.sound = std::move(snd);
    platform.previewPlayer = std::move(p);
}
