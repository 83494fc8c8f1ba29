// Numbers 1,000 checked files of an ordinary size (about 4 MB of audio each, an ID3v2.3
// tag as taggers write it) through the N button, as a user would: names only, track
// numbers only, and both. Prints files per second and the longest time the window went
// without running its events. VARDEL_BENCH_FILE_KB sets another file size.
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "edit/ui/numbering_dialog.h"
#include "support/bench_file_size.h"
#include "support/preview_answer.h"
#include "support/main_window_harness.h"
#include "support/responsiveness.h"
#include "support/mp3_fixture.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>

#include <unistd.h>

namespace {

void makeFolder(const QString& folder, int count, int kib)
{
    QDir().mkpath(folder);
    mp3fixture::Audio audio;
    audio.frames = std::max(4, kib * 1024 / 417);
    mp3fixture::Tags tags{"A Song Title", "Some Band", "The Album", "2004", "ripped", "Rock", 3};
    const QString model = folder + "/.model";
    mp3fixture::writeMp3(model, tags, audio);
    for (int i = 0; i < count; ++i)
        QFile::copy(model, QStringLiteral("%1/%2 - Song %3.mp3").arg(folder).arg(i % 100, 2, 10, QChar('0')).arg(i));
    QFile::remove(model);
    // The files are on disk before the clock starts, not still being written back.
    ::sync();
}

std::function<int(QDialog&)> answer(bool tracks, bool names, const QString& prefix)
{
    return [=](QDialog& dialog) {
        auto& d = static_cast<frmName&>(dialog);
        if (d.chkTrkNum->isChecked() != tracks)
            d.chkTrkNum->click();
        if (d.chkFilNam->isChecked() != names)
            d.chkFilNam->click();
        if (names) {
            d.OptStr->click();
            d.txtStr->setText(prefix);
            d.txtStrRemove->setText(QStringLiteral("Trk"));
        }
        d.Cmdok->click();
        return d.result();
    };
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int count = 1000;
    const int kib = benchFileKib();
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/album";
    makeFolder(folder, count, kib);
    h.startOn(folder);
    frmMain& w = *h.window;
    Responsiveness r;

    const struct {
        const char* what;
        bool tracks, names;
        const char* prefix;
    } runs[] = {{"names", false, true, "Trk"}, {"tracks", true, false, ""}, {"names and tracks", true, true, "CD"}};
    for (const auto& run : runs) {
        w.rows->rewrite(w.rows->names(), QList<bool>(w.rows->count(), true));
        w.rows->setCurrentRow(1);
        QTest::mouseClick(w.ListInput->viewport(), Qt::LeftButton, {}, w.rows->rowRect(1).center());
        if (!w.cmdNumera->isEnabled()) {
            out << "N is not enabled\n";
            return 1;
        }
        h.dialogAnswers.append(answer(run.tracks, run.names, QString::fromLatin1(run.prefix)));
        PreviewAnswer preview;
        if (run.names)
            h.dialogAnswers.append(preview.apply());
        QElapsedTimer t;
        r.start();
        t.start();
        w.cmdNumera->click();
        // The preview is the user's to read: not timed.
        const qint64 ms = t.elapsed() - preview.shownMs;
        r.stop();
        out << "number " << run.what << " of " << count << " checked files of " << kib << " KiB: " << ms << " ms, "
            << (ms > 0 ? count * 1000 / ms : count) << " files/s, longest without events " << r.longestGapMs << " ms\n";
        out.flush();
    }
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    out << "first name afterwards: " << names.value(0) << "\n";
    h.window->hide();
    return 0;
}
