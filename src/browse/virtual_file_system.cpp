#include "browse/virtual_file_system.h"

#include <QByteArray>
#include <QFile>

#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>

namespace {

// The mount table's name for the file system of `device`; empty when it cannot tell.
QByteArray mountedTypeOf(dev_t device)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw"
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields.at(2) != wanted)
            continue;
        const qsizetype dash = fields.indexOf("-");
        return dash >= 0 && dash + 1 < fields.size() ? fields.at(dash + 1) : QByteArray();
    }
    return {};
}

} // namespace

bool isVirtualFileSystem(int dirFd, dev_t device)
{
    struct statfs fs {};
    if (::fstatfs(dirFd, &fs) != 0)
        return false;
    static constexpr std::array<unsigned long, 17> kernelMade{
        PROC_SUPER_MAGIC, SYSFS_MAGIC,       DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
        DEBUGFS_MAGIC,    TRACEFS_MAGIC,     SECURITYFS_MAGIC,   PSTOREFS_MAGIC,     BPF_FS_MAGIC,
        EFIVARFS_MAGIC,   BINFMTFS_MAGIC,    SELINUX_MAGIC,      SMACK_MAGIC,        NSFS_MAGIC,
        HUGETLBFS_MAGIC,  RDTGROUP_SUPER_MAGIC};
    const auto type = (unsigned long)(fs.f_type);
    if (std::find(kernelMade.begin(), kernelMade.end(), type) != kernelMade.end())
        return true;
    // devtmpfs (/dev) calls itself tmpfs, which also holds real files (/tmp): the mount
    // table tells them apart.
    return type == TMPFS_MAGIC && mountedTypeOf(device) == "devtmpfs";
}
