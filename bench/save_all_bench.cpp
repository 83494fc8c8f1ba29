// Save All over 1,000 checked files of an ordinary size (about 4 MB of audio each), as a
// user runs it: Tag, "Create filenames from:" artist and title, a year for all files, then
// Save All. Every file gets a new tag and a new name. Run twice: on files whose tag fits
// the padding it already has (written in place), and on files whose tag has no padding
// (the new tag outgrows its space and goes through the checked copy). Prints files per
// second and the longest time the window went without running its events; the time the
// plan's preview stands open is left out. With tags that grow, `cp` of the same files is
// timed after it for the ratio. Each run is then undone: Undo's time beside the run's
// and its own longest time without events.
// VARDEL_BENCH_FILE_KB sets another file size, VARDEL_BENCH_FILES another file count
// (for a quick look that it works; the targets are for 1,000 files).
#include "common/program_state.h"
#include "browse/ui/file_list_rows.h"
#include "support/bench_file_size.h"
#include "support/preview_answer.h"
#include "support/main_window_harness.h"
#include "support/responsiveness.h"
#include "support/mp3_fixture.h"
#include "support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include <unistd.h>

using namespace mp3fixture;

namespace {

// `count` files "0001.mp3" … with the titles "Song 0001" …; `padded`: a tag as taggers
// write it, with room to spare; otherwise a tag without any padding.
bool makeFolder(const QString& folder, int count, int kib, bool padded)
{
    QDir().mkpath(folder);
    Audio audio;
    audio.frames = std::max(4, kib * 1024 / 417);
    const QByteArray frames = audioFrames(audio);
    for (int i = 1; i <= count; ++i) {
        const QString title = QStringLiteral("Song %1").arg(i, 4, 10, QChar(u'0'));
        const QByteArray tag = id3v2Tag({{"TIT2", textFrameBody(title)}, {"TPE1", textFrameBody("Band")},
                                         {"TALB", textFrameBody("The Album")}},
                                        3, padded ? 2048 : 0);
        if (!writeFile(QStringLiteral("%1/%2.mp3").arg(folder).arg(i, 4, 10, QChar(u'0')), tag + frames))
            return false;
    }
    ::sync();  // on disk before the clock starts, not still being written back
    return true;
}

template <class W>
W* child(QDialog& d, const char* name)
{
    return d.findChild<W*>(QString::fromLatin1(name));
}

// The first dialog: names from artist and title, the year for all files, Save All; the
// plan's preview is answered with Apply.
int saveAll(QDialog& d, MainWindowHarness& h, PreviewAnswer& preview)
{
    child<QAbstractButton>(d, "OptParName")->click();
    for (int p = 1; p <= 6; ++p) {
        auto* box = child<QCheckBox>(d, QByteArray("chkPar(" + QByteArray::number(p) + ")").constData());
        if (box->isChecked() != (p == 3 || p == 6))
            box->click();
    }
    child<QLineEdit>(d, "txtSep")->setText(QStringLiteral(" - "));
    child<QLineEdit>(d, "txtYear")->setText(QStringLiteral("2001"));
    child<QAbstractButton>(d, "chkAllYea")->click();
    h.dialogAnswers.prepend(preview.apply());
    child<QAbstractButton>(d, "cmdSaveAll")->click();
    return d.result();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int count = qEnvironmentVariableIntValue("VARDEL_BENCH_FILES") > 0
        ? qEnvironmentVariableIntValue("VARDEL_BENCH_FILES")
        : 1000;
    const int kib = benchFileKib();
    int status = 0;
    for (const bool padded : {true, false}) {
        MainWindowHarness h;
        const QString folder = h.env.scratch() + "/album";
        if (!makeFolder(folder, count, kib, padded)) {
            out << "cannot write the files\n";
            return 1;
        }
        h.startOn(folder, "A");
        frmMain& w = *h.window;
        w.rows->rewrite(w.rows->names(), QList<bool>(w.rows->count(), true));
        PreviewAnswer preview;
        h.dialogAnswers.append([&h, &preview](QDialog& d) { return saveAll(d, h, preview); });
        Responsiveness r;
        QElapsedTimer t;
        r.start();
        t.start();
        w.cmdTag_Click();
        // The preview is the user's to read: not timed.
        const qint64 ms = t.elapsed() - preview.shownMs;
        r.stop();
        const QStringList names = QDir(folder).entryList({"*.mp3"}, QDir::Files, QDir::Name);
        const int renamed = int(names.filter(QStringLiteral("Band - Song ")).size());
        out << "Save All with renames, " << count << " files of " << kib << " KiB, tags "
            << (padded ? "fitting their padding" : "outgrowing their space") << ": " << ms << " ms, "
            << (ms > 0 ? count * 1000 / ms : count)
            << (padded ? " files/s (target >= 500)" : " files/s (reported; the target is for tags that fit)")
            << ", longest without events "
            << r.longestGapMs << " ms (target <= 100); " << renamed << " files renamed\n";
        if (!padded) {
            // cp of the same files, synced, measured right after: a writer that moves every
            // byte of a file cannot beat it by much.
            QElapsedTimer c;
            c.start();
            QProcess cp;
            cp.start(QStringLiteral("cp"), {QStringLiteral("-r"), folder, folder + QStringLiteral("-cp")});
            cp.waitForFinished(-1);
            ::sync();
            const qint64 cpMs = std::max<qint64>(1, c.elapsed());
            out << "  cp -r of the same files and sync: " << cpMs << " ms; Save All at "
                << QString::number(double(cpMs) / std::max<qint64>(1, ms), 'f', 2)
                << "x the speed of cp (target >= 0.50)\n";
            QDir(folder + QStringLiteral("-cp")).removeRecursively();
        }
        // Undo of the whole run: the old tags and names back.
        h.fake.dialogs->answer(DialogService::Button::Yes);
        Responsiveness u;
        QElapsedTimer ut;
        u.start();
        ut.start();
        w.cmdUndo_Click();
        const qint64 undoMs = ut.elapsed();
        u.stop();
        const int back = int(QDir(folder).entryList({"*.mp3"}, QDir::Files, QDir::Name)
                                 .filter(QRegularExpression(QStringLiteral("^\\d{4}\\.mp3$")))
                                 .size());
        out << "  Undo of it: " << undoMs << " ms, "
            << QString::number(double(undoMs) / std::max<qint64>(1, ms), 'f', 2)
            << "x the run's time (target <= 1.20), longest without events " << u.longestGapMs
            << " ms (target <= 100); " << back << " files named as before\n";
        out.flush();
        if (renamed != count || back != count)
            status = 1;
        w.hide();
    }
    return status;
}
