// Loads folders of 1,000 and 10,000 MP3 files into the main window and orders them, as a
// user would, and prints how long each took, the longest time the window went without
// running its events, and the peak memory.
#include "app/program_state.h"
#include "app/settings_store.h"
#include "browse/ui/folder_list_box.h"
#include "order/ui/list_ordering.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTreeWidget>

#include <cstdio>

namespace {
long peakKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The longest stretch without the event loop waking up, while `work` runs.
struct Responsiveness {
    qint64 longestGapMs = 0;
    QElapsedTimer sinceLast;
    QMetaObject::Connection connection;
    void start()
    {
        longestGapMs = 0;
        sinceLast.start();
        connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [this] {
            longestGapMs = std::max(longestGapMs, sinceLast.restart());
        });
    }
    void stop()
    {
        longestGapMs = std::max(longestGapMs, sinceLast.elapsed());
        QObject::disconnect(connection);
    }
};

void makeFolder(const QString& folder, int count, bool tagged)
{
    QDir().mkpath(folder);
    const QByteArray audio = mp3fixture::audioFrames({mp3fixture::Audio::Kind::Cbr, 4});
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/track %2.mp3").arg(folder).arg((i * 7919) % count, 5, 10, QChar('0'));
        if (tagged) {
            mp3fixture::Tags tags;
            tags.title = QStringLiteral("Title %1").arg((i * 104729) % count);
            mp3fixture::Audio a;
            a.frames = 4;
            mp3fixture::writeMp3(path, tags, a);
        } else {
            mp3fixture::writeFile(path, QByteArray(100 + i % 5000, 'x'));
        }
    }
}

template <typename F> qint64 timed(Responsiveness& r, F&& work)
{
    QElapsedTimer t;
    r.start();
    t.start();
    work();
    const qint64 ms = t.elapsed();
    r.stop();
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    MainWindowHarness h;
    h.seedLanguage();
    const QString empty = h.env.scratch() + "/empty";
    QDir().mkpath(empty);
    Save_Setting("UserDef", "Path", empty);
    Save_Setting("UserDef", "swOrd", "A");
    h.start();
    Responsiveness r;

    for (int count : {1000, 10000}) {
        const QString folder = h.env.scratch() + QStringLiteral("/files%1").arg(count);
        makeFolder(folder, count, false);
        const qint64 ms = timed(r, [&] { h.window->Dir1->setPath(folder); });
        out << "load " << count << " files (by name): " << ms << " ms, longest without events " << r.longestGapMs
            << " ms, rows " << h.window->ListInput->topLevelItemCount() << ", peak memory " << peakKiB() / 1024
            << " MiB\n";
        out.flush();
        h.window->Dir1->setPath(empty);
    }

    const QString folder = h.env.scratch() + "/files10000";
    h.window->Dir1->setPath(folder);
    for (const char* code : {"A", "S", "D"}) {
        const qint64 ms = timed(r, [&] { h.window->ordering->Ordina_Lista(QString::fromLatin1(code), 0, 0, {}); });
        out << "sort 10000 rows by " << code << ": " << ms << " ms, longest without events " << r.longestGapMs << " ms\n";
        out.flush();
    }

    const QString tagged = h.env.scratch() + "/tagged";
    makeFolder(tagged, 10000, true);
    h.window->Dir1->setPath(tagged);
    const qint64 tagMs = timed(r, [&] { h.window->ordering->Ordina_Lista(QStringLiteral("T"), 0, 0, {}); });
    out << "sort 10000 tagged files by title: " << tagMs << " ms, longest without events " << r.longestGapMs << " ms\n";
    out << "peak memory " << peakKiB() / 1024 << " MiB\n";
    h.window->hide();
    return 0;
}
