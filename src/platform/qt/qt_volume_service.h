/*
 * A VolumeService that reads the mounted volumes from QStorageInfo.
 */
#pragma once

#include "platform/volume_service.h"

class QtVolumeService : public VolumeService {
public:
    QList<Volume> volumes() override;
};
