#pragma once

#include <QList>
#include <QString>

// The mounted volumes a user works with; they stand where a Windows program has drives.
struct Volume {
    QString rootPath;       // "/", "/media/user/DISC", …; never ends in "/" except "/"
    QString label;          // the volume's name; empty when it has none or it cannot be read
    bool ready = true;      // medium present and readable
    bool optical = false;   // a CD/DVD drive or an iso9660/udf file system
    bool network = false;   // nfs, cifs, sshfs, 9p, …
};

class VolumeService {
public:
    virtual ~VolumeService() = default;
    virtual QList<Volume> volumes() = 0;
};
