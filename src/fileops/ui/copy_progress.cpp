/*
 * Runs one file copy on a worker thread while a local event loop keeps the window painting and the
 * Halt button working. The two threads share only atomics: the worker writes the byte counts and
 * reads the halt flag, the window does the reverse. The outcome is a plain field and is read only
 * after the worker has been waited for.
 */
#include "fileops/ui/copy_progress.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "browse/path_split.h"
#include "platform/native_path.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {
constexpr int Steps = 1000;
// A copy done within this time shows no window at all.
constexpr int ShownAfterMs = 400;
} // namespace

CopyResult copyWithProgress(QWidget* owner, FileOperations& files, const QString& from, const QString& to,
                            bool replace)
{
    // Shared with the thread, which may outlive nothing: it is waited for below.
    struct Shared {
        std::atomic<bool> halt{false};
        std::atomic<qint64> copied{0};
        std::atomic<qint64> total{0};
        FileOperations::Outcome outcome;
    };
    auto shared = std::make_shared<Shared>();
    // The window takes no other command while the copy runs (its file must stay put);
    // the copy's own window answers.
    ProgramState& st = programState();
    // The earlier value is put back at the end, so a run already active stays marked as active.
    const bool wasActive = st.RunActive;
    st.RunActive = true;

    QProgressDialog box(Get_Message(20509, QStringLiteral("Copying")) + u' ' + shownPath(Split_Name(from)),
                        QString(), 0, Steps, owner);
    box.setObjectName(QStringLiteral("frmCopy"));
    box.setWindowTitle(QStringLiteral(" Vardel"));
    auto* halt = new QPushButton(Get_Message(20510, QStringLiteral("&Halt")), &box);
    halt->setObjectName(QStringLiteral("cmdHalt"));
    box.setCancelButton(halt);
    box.setWindowModality(Qt::WindowModal);
    // The box would otherwise reset and close itself at 1000 steps, while the worker may still be
    // finishing; it is hidden by hand below.
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(ShownAfterMs);
    box.setValue(0);

    QThread* worker = QThread::create([shared, &files, from, to, replace] {
        shared->outcome = files.copy(from, to, replace, [shared](qint64 copied, qint64 total) {
            shared->copied = copied;
            shared->total = total;
            return !shared->halt.load();
        });
    });
    QEventLoop wait;
    QObject::connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &box, [&] {
        const qint64 total = shared->total;
        // The total stays 0 until the first progress call, which must not be divided by. 300 of
        // 1200 bytes gives step 250.
        if (total > 0)
            box.setValue(int(shared->copied * Steps / total));
    });
    QObject::connect(&box, &QProgressDialog::canceled, &box, [shared] { shared->halt = true; });
    tick.start(50);
    worker->start();
    // The quit comes as a queued event of this thread, so a copy that ends between this test and
    // exec still ends the loop.
    if (!worker->isFinished())
        wait.exec();
    worker->wait();
    delete worker;
    tick.stop();
    box.hide();
    st.RunActive = wasActive;
    // A Halt pressed too late to stop the copy does not count: a finished copy is reported as
    // done.
    return {shared->outcome, shared->halt.load() && !shared->outcome.ok};
}
