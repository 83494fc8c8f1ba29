#pragma once

#include <QtGlobal>

#include <algorithm>

// The size of each generated MP3 in KiB: VARDEL_BENCH_FILE_KB when it holds a positive
// number, else about 4 MB, an ordinary song. Never below 4 KiB, the room a tag and a few
// frames need.
inline int benchFileKib()
{
    const int set = qEnvironmentVariableIntValue("VARDEL_BENCH_FILE_KB");
    return std::max(4, set > 0 ? set : 4 * 1024);
}
