/*
 * Builds the Platform by filling in the Qt or desktop implementation of each service and returns
 * it ready to use. Only the file operations take a setting, the journal folder; the other services
 * are made with their defaults.
 */
#include "platform/qt/qt_platform.h"

#include "platform/qt/qt_dialog_service.h"
#include "platform/qt/desktop_file_operations.h"
#include "platform/qt/qt_instance_guard.h"
#include "platform/qt/qt_media_player.h"
#include "platform/qt/qt_process_launcher.h"
#include "platform/qt/qt_shell_service.h"
#include "platform/qt/qt_volume_service.h"

Platform makeQtPlatform(const QString& journalFolder)
{
    Platform p;
    p.dialogs = std::make_unique<QtDialogService>();
    p.shell = std::make_unique<QtShellService>();
    p.processes = std::make_unique<QtProcessLauncher>();
    p.files = std::make_unique<DesktopFileOperations>(journalFolder);
    p.volumes = std::make_unique<QtVolumeService>();
    p.instanceGuard = std::make_unique<QtInstanceGuard>();
    p.sound = std::make_unique<QtSoundDevice>();
    p.previewPlayer = std::make_unique<QtMediaPlayer>();
    return p;
}
