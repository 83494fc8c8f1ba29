#pragma once

#include <sys/types.h>

// Whether the folder open as `dirFd` (on device `device`) lies on a file system the
// kernel makes up instead of storing it: proc, sysfs, devtmpfs, devpts, cgroup,
// debugfs, tracefs and their kind. A walk over music never goes in there.
bool isVirtualFileSystem(int dirFd, dev_t device);
