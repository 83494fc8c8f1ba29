/*
 * Works out where a running copy's socket lives and which user is at the other end of a
 * connection. The path combines a folder only the user can enter with a tag for the display or
 * session, so copies started in the same environment arrive at the same path. The environment is
 * passed in as a value, so the path functions read no variables themselves.
 */
#include "platform/qt/instance_socket.h"

#include "platform/native_path.h"

#include <QRegularExpression>

#include <cctype>
#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceEnvironment currentInstanceEnvironment()
{
    InstanceEnvironment e;
    e.runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    e.tempFolder = qgetenv("TMPDIR");
    // A relative TMPDIR would depend on each copy's working folder.
    if (e.tempFolder.isEmpty() || !e.tempFolder.startsWith('/'))
        e.tempFolder = "/tmp";
    e.display = qgetenv("DISPLAY");
    if (e.display.isEmpty())
        e.display = qgetenv("WAYLAND_DISPLAY");
    e.sessionId = qgetenv("XDG_SESSION_ID");
    e.uid = ::getuid();
    return e;
}

QByteArray sessionTag(const InstanceEnvironment& environment)
{
    QByteArray tag = environment.display;
    if (!tag.isEmpty()) {
        // The screen number names a part of the same display.
        static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
        // ":0.0" and ":0.1" both become ":0", so copies on different screens of one display share
        // a tag.
        tag = QString::fromLatin1(tag).replace(screen, QStringLiteral("\\1")).toLatin1();
    } else {
        tag = environment.sessionId;
    }
    // A socket name is one file name of limited length; a display may be a path.
    QByteArray safe;
    // Slashes become underscores, so "/tmp/x:0" yields "_tmp_x:0" and adds no folder level.
    for (const char c : tag.left(48))
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '.' || c == '-') ? c : '_';
    return safe;
}

bool privateFolder(const QByteArray& folder, uid_t uid)
{
    if (!folder.startsWith('/'))
        return false;
    // A folder left by an earlier run is fine here; the checks below decide whether it is usable.
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat: a link planted under that name leads elsewhere.
    return ::lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid
           && (st.st_mode & 077) == 0;
}

namespace {
// An existing runtime folder is used as it is, never created: it belongs to the session.
bool ownRuntimeFolder(const QByteArray& folder, uid_t uid)
{
    struct stat st {};
    // The mask 077 covers all group and other permissions, so mode 0700 passes and 0750 does not.
    return folder.startsWith('/') && ::lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == uid && (st.st_mode & 077) == 0;
}
} // namespace

QString instanceSocketPath(const InstanceEnvironment& environment)
{
    QByteArray folder;
    if (ownRuntimeFolder(environment.runtimeFolder, environment.uid)) {
        folder = environment.runtimeFolder;
    } else {
        folder = environment.tempFolder + "/vardel-" + QByteArray::number(environment.uid);
        // An empty path tells the caller that no private folder could be had.
        if (!privateFolder(folder, environment.uid))
            return {};
    }
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    const QByteArray tag = sessionTag(environment);
    // Folder "/run/user/1000" and tag ":0" give "/run/user/1000/vardel-instance-:0"; an empty tag
    // drops the dash too.
    return pathFromNative(folder + "/vardel-instance" + (tag.isEmpty() ? QByteArray() : "-" + tag));
}

std::optional<uid_t> peerUser(qintptr socketDescriptor)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // The kernel supplies these credentials, so they do not rest on anything the peer sends.
    if (socketDescriptor < 0
        || ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}
