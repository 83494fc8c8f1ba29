/*
 * Switches the calling thread's file-system ids to 65534 for the object's lifetime, once the steps
 * that need root (opening the scratch folder, handing over a cache folder) are done, and returns
 * to id 0 in the destructor.
 */
#include "support/ordinary_user.h"

#include <QDir>
#include <QFile>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
}

AsOrdinaryUser::AsOrdinaryUser(const QString& scratch)
{
    if (::geteuid() != 0) {
        active_ = true;
        return;
    }
    ::chmod(QFile::encodeName(scratch).constData(), 0755);
    const QByteArray cache = QFile::encodeName(cacheParent_.path() + QStringLiteral("/cache"));
    // Mode 0711 lets the other user pass through the parent without listing it. On failure both
    // flags stay false, so the destructor changes nothing.
    if (!cacheParent_.isValid() || ::chmod(QFile::encodeName(cacheParent_.path()).constData(), 0711) != 0
        || !QDir().mkpath(QFile::decodeName(cache)) || ::chown(cache.constData(), Nobody, NoGroup) != 0
        || ::chmod(cache.constData(), 0700) != 0)
        return;
    previousCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache);
    ::setfsgid(NoGroup);
    ::setfsuid(Nobody);
    switched_ = true;
    // setfsuid(-1) changes nothing and answers the id in force.
    active_ = uid_t(::setfsuid(uid_t(-1))) == Nobody;
}

AsOrdinaryUser::~AsOrdinaryUser()
{
    if (!switched_)
        return;
    ::setfsuid(0);
    ::setfsgid(0);
    qputenv("XDG_CACHE_HOME", previousCache_);
}
