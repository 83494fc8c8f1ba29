/*
 * Lists the mounted file systems as Volume entries, in the order QStorageInfo gives them. The file
 * system type decides: a name in the first table is left out, except for the root, and a name in
 * the second marks a network volume.
 */
#include "platform/qt/qt_volume_service.h"

#include <QStorageInfo>

namespace {
bool isPseudoFileSystem(const QByteArray& type)
{
    // Whole names are compared: "fuse.portal" is left out, while "fuse.sshfs" stays and is marked
    // as network.
    static const QList<QByteArray> pseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs",
        "pstore", "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs",
        "binfmt_misc", "autofs", "bpf", "efivarfs", "ramfs", "rpc_pipefs", "nsfs",
        "overlay", "squashfs", "fuse.gvfsd-fuse", "fuse.portal", "selinuxfs", "none"};
    return pseudo.contains(type);
}

bool isNetworkFileSystem(const QByteArray& type)
{
    static const QList<QByteArray> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs",
                                              "sshfs", "fuse.sshfs", "9p", "afs", "ncpfs"};
    return network.contains(type);
}
} // namespace

QList<Volume> QtVolumeService::volumes()
{
    QList<Volume> result;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        const QByteArray type = s.fileSystemType();
        // The root always counts, even inside a container whose root is an overlay.
        if (s.rootPath() != QLatin1String("/") && isPseudoFileSystem(type))
            continue;
        Volume v;
        v.rootPath = s.rootPath();
        v.label = s.name();
        v.ready = s.isReady();
        // The type also catches a disc image mounted from a file, whose device is not a /dev/sr
        // one.
        v.optical = s.device().startsWith("/dev/sr") || type == "iso9660" || type == "udf";
        v.network = isNetworkFileSystem(type);
        result.append(v);
    }
    return result;
}
