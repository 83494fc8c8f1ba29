// The single-copy socket: one per user and session, in a folder only the user can
// write, and never trusted when another user is at its other end.
#include "platform/native_path.h"
#include "platform/qt/instance_socket.h"
#include "platform/qt/qt_instance_guard.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>

#include <fcntl.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Another local user; the test is run as root (as CI runs it) to act as that user.
constexpr uid_t OtherUser = 65534;
// Set together with the user, so the child and the planted folder share nothing with the test's
// own group.
constexpr gid_t OtherGroup = 65534;

// Builds a private runtime folder and a shared temporary folder with the sticky bit, as /tmp has.
// The chmod is needed because the umask takes bits away from the mode given to mkdir. The session
// id is not set, so the display ":0" decides unless a test changes it.
InstanceEnvironment environmentIn(const QTemporaryDir& dir)
{
    InstanceEnvironment e;
    e.runtimeFolder = QFile::encodeName(dir.path() + "/runtime");
    e.tempFolder = QFile::encodeName(dir.path() + "/tmp");
    e.display = ":0";
    e.uid = ::getuid();
    ::mkdir(e.runtimeFolder.constData(), 0700);
    ::mkdir(e.tempFolder.constData(), 01777);
    ::chmod(e.tempFolder.constData(), 01777);
    return e;
}

// Uses lstat, so a symbolic link is judged itself and not its target. A path that is not there
// gives 0.
mode_t modeOf(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A listener of another user on `path`: it keeps whatever is written to it in `received`.
pid_t foreignListener(const QByteArray& path, const QByteArray& received)
{
    // The parent gets the child's process id, or -1 if the fork failed, which the caller has to
    // check. The child never returns from this function.
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // Only system calls from here: the child of a Qt process.
    if (::setgid(OtherGroup) != 0 || ::setuid(OtherUser) != 0)
        ::_exit(2);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, so the path copied in without its closing zero is still terminated.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 8) != 0)
        ::_exit(3);
    ::chmod(path.constData(), 0777);
    // Serves one connection after another without end; the caller has to kill the process.
    for (;;) {
        const int peer = ::accept(server, nullptr, nullptr);
        if (peer < 0)
            continue;
        // Opened without O_CREAT, so the file must exist and be writable for the other user.
        // Appending keeps what earlier connections sent.
        const int out = ::open(received.constData(), O_WRONLY | O_APPEND);
        char buffer[512];
        ssize_t n;
        while ((n = ::read(peer, buffer, sizeof buffer)) > 0)
            [[maybe_unused]] const ssize_t written = ::write(out, buffer, size_t(n));
        ::close(out);
        ::close(peer);
    }
}
} // namespace

class InstanceSocketTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessionTag_data();
    void sessionTag();
    void eachSessionHasItsOwnSocket();
    void withoutRuntimeFolderUsesAPrivateFolder();
    void unsafeFoldersAreRefused_data();
    void unsafeFoldersAreRefused();
    void anotherUsersListenerIsNotTrusted();
};

// The display wins over the session id whenever there is one, which is why the first rows expect
// no trace of "2" or "7".
void InstanceSocketTest::sessionTag_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("tag");
    QTest::newRow("local display") << QByteArray(":0") << QByteArray("2") << QByteArray(":0");
    // The screen number after the dot is dropped: ":0.0" and ":0" are the same display, so they
    // have to share a socket.
    QTest::newRow("screen of a display") << QByteArray(":0.0") << QByteArray("2") << QByteArray(":0");
    QTest::newRow("ssh -X") << QByteArray("localhost:10.0") << QByteArray("7") << QByteArray("localhost:10");
    // The tag becomes part of a file name, so the slashes of the path turn into underscores.
    QTest::newRow("wayland path") << QByteArray("/run/user/1000/wayland-0") << QByteArray()
                                  << QByteArray("_run_user_1000_wayland-0");
    // With no display the session id stands in, and with neither the tag is empty.
    QTest::newRow("no display") << QByteArray() << QByteArray("c3") << QByteArray("c3");
    QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray();
}

void InstanceSocketTest::sessionTag()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, session);
    InstanceEnvironment e;
    e.display = display;
    e.sessionId = session;
    // The leading colons reach the free function, which the test method of the same name hides.
    // QTEST compares its result with the "tag" column of the current row.
    QTEST(::sessionTag(e), "tag");
}

// Changes one environment step by step: first two displays, then two sessions without a display.
// The four paths have to differ pairwise, while ":0.0" has to lead back to the path of ":0".
void InstanceSocketTest::eachSessionHasItsOwnSocket()
{
    QTemporaryDir dir;
    InstanceEnvironment e = environmentIn(dir);
    const QString first = instanceSocketPath(e);
    QVERIFY(first.startsWith(QFile::decodeName(e.runtimeFolder) + "/"));
    e.display = ":1";
    const QString otherDisplay = instanceSocketPath(e);
    e.display = ":0.0";
    QCOMPARE(instanceSocketPath(e), first);
    // As long as a display is set the session id does not count, so it has to go before the
    // sessions can differ.
    e.display.clear();
    e.sessionId = "4";
    const QString session4 = instanceSocketPath(e);
    e.sessionId = "5";
    const QString session5 = instanceSocketPath(e);
    const QStringList names{first, otherDisplay, session4, session5};
    for (int i = 0; i < names.size(); ++i)
        for (int j = i + 1; j < names.size(); ++j)
            QVERIFY2(names[i] != names[j], qPrintable(names[i]));
}

void InstanceSocketTest::withoutRuntimeFolderUsesAPrivateFolder()
{
    QTemporaryDir dir;
    InstanceEnvironment e = environmentIn(dir);
    e.runtimeFolder.clear();
    // The fallback folder carries the user id, so users who share the temporary folder get
    // separate ones.
    const QByteArray folder = e.tempFolder + "/vardel-" + QByteArray::number(e.uid);
    // This call also creates the folder, which is why its mode can be checked right after. The
    // second call then has to accept the folder that the first one made.
    QCOMPARE(instanceSocketPath(e), QFile::decodeName(folder) + "/vardel-instance-:0");
    QCOMPARE(modeOf(folder), mode_t(0700));
    // Found again as it was left.
    QCOMPARE(instanceSocketPath(e), QFile::decodeName(folder) + "/vardel-instance-:0");
}

void InstanceSocketTest::unsafeFoldersAreRefused_data()
{
    QTest::addColumn<QString>("planted"); // what is found under the private folder's name
    QTest::newRow("open to all") << "mode 777";
    QTest::newRow("readable by the group") << "mode 750";
    QTest::newRow("another user's") << "other owner";
    QTest::newRow("link to a private folder") << "link";
    QTest::newRow("file") << "file";
}

// Something unfit is put where the private folder would be, and the answer has to be an empty
// path, not a socket inside it. Each case breaks one rule only, so a refusal can be traced to that
// rule.
void InstanceSocketTest::unsafeFoldersAreRefused()
{
    QFETCH(QString, planted);
    if (planted == "other owner" && ::getuid() != 0)
        QSKIP("giving a folder to another user needs root (CI runs as root)");
    QTemporaryDir dir;
    InstanceEnvironment e = environmentIn(dir);
    // Has to match the name that instanceSocketPath builds; otherwise it would make a fresh folder
    // beside the planted one and succeed.
    const QByteArray folder = e.tempFolder + "/vardel-" + QByteArray::number(e.uid);
    if (planted.startsWith("mode")) {
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        // mkdir's mode is cut by the umask, so chmod sets the exact bits: 0777 opens the folder to
        // all, 0750 only lets the group read and enter it.
        QVERIFY(::chmod(folder.constData(), planted.endsWith("777") ? 0777 : 0750) == 0);
    } else if (planted == "other owner") {
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        // The mode stays 0700, so the owner alone is the reason to refuse.
        QVERIFY(::chown(folder.constData(), OtherUser, OtherGroup) == 0);
    } else if (planted == "link") {
        const QByteArray target = QFile::encodeName(dir.path() + "/elsewhere");
        // The target is private and the user's own, so following the link would find nothing
        // wrong; the link itself has to be noticed.
        QVERIFY(::mkdir(target.constData(), 0700) == 0);
        QVERIFY(::symlink(target.constData(), folder.constData()) == 0);
    } else {
        QFile file(QFile::decodeName(folder));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Without a runtime folder, and with one that is not the user's own or not private.
    e.runtimeFolder.clear();
    QCOMPARE(instanceSocketPath(e), QString());
    e.runtimeFolder = QFile::encodeName(dir.path() + "/runtime");
    // 0755 lets others read the runtime folder, so it no longer counts as private. The planted
    // folder is still in place, and the result has to stay empty.
    QVERIFY(::chmod(e.runtimeFolder.constData(), 0755) == 0);
    QCOMPARE(instanceSocketPath(e), QString());
    // The folder found there is left as it was.
    QVERIFY(modeOf(folder) != 0);
}

// Another user's process listens on the very path the guard uses and records what it receives. The
// guard must not take it for a running copy, and the record has to stay empty.
void InstanceSocketTest::anotherUsersListenerIsNotTrusted()
{
    if (::getuid() != 0)
        QSKIP("acting as another user needs root (CI runs as root)");
    QTemporaryDir dir;
    // A QTemporaryDir is open to its owner only, and the other user has to create the socket in
    // it.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    const QByteArray socketPath = QFile::encodeName(dir.path() + "/vardel-instance-:0");
    const QByteArray received = QFile::encodeName(dir.path() + "/received");
    {
        QFile file(QFile::decodeName(received));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The listener appends as the other user, so others need write permission; without it an
        // empty record would prove nothing.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther
                            | QFileDevice::ReadOther);
    }
    const pid_t listener = foreignListener(socketPath, received);
    // Has to come before the Ender: kill with -1 would signal every process that root may signal.
    QVERIFY(listener > 0);
    // A failed check returns from the test at once, so the listener is ended in a destructor.
    // waitpid then collects it, so no zombie is left.
    struct Ender {
        pid_t pid;
        ~Ender()
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } ender{listener};
    // The child binds in its own time, and the socket file appears when it does.
    QTRY_VERIFY(QFile::exists(QFile::decodeName(socketPath)));

    QtInstanceGuard guard(QFile::decodeName(socketPath));
    // The start goes on with a window of its own, and hands nothing to that listener.
    QVERIFY(!guard.anotherCopyRunning());
    QVERIFY(!guard.handOver(QStringLiteral("/music/secret.mp3")));
    guard.activateRunningCopy();
    // Gives the listener time to write down anything that was sent, so the file is not read too
    // early.
    QTest::qWait(200);
    QFile file(QFile::decodeName(received));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray());
    // The other user's socket is left where it is.
    QVERIFY(QFile::exists(QFile::decodeName(socketPath)));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(InstanceSocketTest)
#include "instance_socket_test.moc"
