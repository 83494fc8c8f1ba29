#pragma once

#include "platform/dialog_service.h"
#include "platform/file_operations.h"
#include "platform/instance_guard.h"
#include "platform/media_player.h"
#include "platform/process_launcher.h"
#include "platform/shell_service.h"
#include "platform/volume_service.h"

#include <memory>

// Everything the program asks of the desktop, in one place. The program builds the Qt
// implementations (platform/qt/qt_platform.h); tests build doubles.
struct Platform {
    std::unique_ptr<DialogService> dialogs;
    std::unique_ptr<ShellService> shell;
    std::unique_ptr<ProcessLauncher> processes;
    std::unique_ptr<FileOperations> files;
    std::unique_ptr<VolumeService> volumes;
    std::unique_ptr<InstanceGuard> instanceGuard;
    std::unique_ptr<SoundDevice> sound;
    std::unique_ptr<MediaPlayer> previewPlayer; // MediaPlayer1
};
