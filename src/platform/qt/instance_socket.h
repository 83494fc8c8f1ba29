#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include <sys/types.h>

// Where the single-copy socket of a user's session lives, and who is at the other end.
// Another local user must never be able to take the place of the running copy: the
// socket lies in a folder only this user can write, and each end asks the system for
// the other end's user before it trusts a byte.

// What the name depends on, as the process's environment gives it.
struct InstanceEnvironment {
    QByteArray runtimeFolder; // XDG_RUNTIME_DIR
    QByteArray tempFolder;    // TMPDIR, else /tmp
    QByteArray display;       // DISPLAY, else WAYLAND_DISPLAY
    QByteArray sessionId;     // XDG_SESSION_ID
    uid_t uid = 0;
};

InstanceEnvironment currentInstanceEnvironment();

// The part of the name that tells one session of the user from another: the display
// (a start on another display must open its own window there), or the login session
// when there is no display. ":0" and ":0.0" are one display.
QByteArray sessionTag(const InstanceEnvironment& environment);

// True when `folder` is a folder (not a link) of `uid` that nobody else may enter or
// change; a missing one is created so first.
bool privateFolder(const QByteArray& folder, uid_t uid);

// The socket's full path: in the runtime folder when it is the user's own and private,
// else in a folder "vardel-UID" of the temporary folder made and checked the same way.
// Empty when neither is to be had: then the copy runs without a mark.
QString instanceSocketPath(const InstanceEnvironment& environment);

// The user at the other end of a connected local socket; nothing when the system does
// not tell.
std::optional<uid_t> peerUser(qintptr socketDescriptor);
