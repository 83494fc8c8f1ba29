// Save All over 1,000 checked files of an ordinary size (about 4 MB of audio each), as a
// user runs it: Tag, "Create filenames from:" artist and title, a year for all files, then
// Save All. Every file gets a new tag and a new name. Run twice: on files whose tag fits
// the padding it already has (written in place), and on files whose tag has no padding
// (the new tag outgrows its space and goes through the checked copy). The files hold a
// picture of some 20 KiB and UTF-16 text beside Latin-1. Prints seconds, files per second and
// the longest time the window went without running its events; the time the plan's
// preview stands open is left out. Each run is measured against a mutagen loop doing the
// same (/usr/bin/python3 with mutagen: the year, then the new name) and `cp` of the same
// files, all with `sync` inside their time, in interleaved rounds on fresh copies whose
// order rotates: medians with the least and greatest round, ratios round by round. Each
// run is then undone: Undo's time beside the run's and its own longest time without
// events.
// `save_all_bench [ROUNDS]`; VARDEL_BENCH_FILE_KB sets another file size,
// VARDEL_BENCH_FILES another file count (for a quick look that it works; the targets are
// for 1,000 files).
#include "common/program_state.h"
#include "browse/ui/file_list_rows.h"
#include "support/bench_file_size.h"
#include "support/preview_answer.h"
#include "support/reference_writes.h"
#include "support/main_window_harness.h"
#include "support/responsiveness.h"
#include "support/mp3_fixture.h"
#include "support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QImage>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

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
    // A real photo-like JPEG of about 20 KiB: the window shows it.
    QImage image(160, 160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) * 3 % 256));
    }
    QByteArray cover;
    QBuffer buffer(&cover);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    for (int i = 1; i <= count; ++i) {
        const QString title = QStringLiteral("Song %1").arg(i, 4, 10, QChar(u'0'));
        const QByteArray picture = QByteArray("\0image/jpeg\0\x03\0", 14) + cover;
        const QByteArray tag = id3v2Tag({{"TIT2", textFrameBody(title)}, {"TPE1", textFrameBody("Band")},
                                         {"TALB", textFrameBody(QStringLiteral("L'\u00e9t\u00e9 \u2014 \u6625\u306e\u6d77"))},
                                         {"COMM", commentFrameBody(QString(), QStringLiteral("Ripped \u266a"))},
                                         {"APIC", picture}},
                                        3, padded ? 2048 : 0);
        if (!writeFile(QStringLiteral("%1/%2.mp3").arg(folder).arg(i, 4, 10, QChar(u'0')), tag + frames))
            return false;
    }
    ::sync();  // on disk before the clock starts, not still being written back
    return true;
}

// The mutagen loop: the year 2001 on every .mp3 of the folder, then its name from artist
// and title.
const char* const kMutagenLoop = R"(
import os, sys
from mutagen.id3 import ID3, TDRC
folder = sys.argv[1]
for name in sorted(f for f in os.listdir(folder) if f.endswith('.mp3')):
    path = os.path.join(folder, name)
    tags = ID3(path)
    tags.add(TDRC(encoding=3, text='2001'))
    tags.save(v2_version=3)
    os.rename(path, os.path.join(folder, '%s - %s.mp3' % (tags['TPE1'].text[0], tags['TIT2'].text[0])))
)";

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

// One Save All of the program on a copy of `pristine`, then its Undo; false when a file
// was not renamed or not named back.
bool programRound(const QString& pristine, int count, std::vector<double>& run, std::vector<double>& undo,
                  qint64& longestRunGap, qint64& longestUndoGap)
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/album";
    if (!refwrite::run(QStringLiteral("cp"), {QStringLiteral("-r"), pristine, folder}))
        return false;
    ::sync();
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
    r.stop();
    ::sync();
    // The preview is the user's to read: not timed.
    run.push_back(double(t.nsecsElapsed() / 1000000 - preview.shownMs) / 1000.0);
    longestRunGap = std::max(longestRunGap, r.longestGapMs);
    const QStringList names = QDir(folder).entryList({"*.mp3"}, QDir::Files, QDir::Name);
    const int renamed = int(names.filter(QStringLiteral("Band - Song ")).size());
    // Undo of the whole run: the old tags and names back.
    h.fake.dialogs->answer(DialogService::Button::Yes);
    Responsiveness u;
    QElapsedTimer ut;
    u.start();
    ut.start();
    w.cmdUndo_Click();
    u.stop();
    ::sync();
    undo.push_back(double(ut.nsecsElapsed()) / 1e9);
    longestUndoGap = std::max(longestUndoGap, u.longestGapMs);
    const int back = int(QDir(folder).entryList({"*.mp3"}, QDir::Files, QDir::Name)
                             .filter(QRegularExpression(QStringLiteral("^\\d{4}\\.mp3$")))
                             .size());
    w.hide();
    if (renamed != count || back != count) {
        std::fprintf(stderr, "%d of %d files renamed, %d named back\n", renamed, count, back);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = qEnvironmentVariableIntValue("VARDEL_BENCH_FILES") > 0
        ? qEnvironmentVariableIntValue("VARDEL_BENCH_FILES")
        : 1000;
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int kib = benchFileKib();
    if (!refwrite::mutagenAvailable())
        return 1;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/save-all-bench-XXXXXX"));
    if (!dir.isValid())
        return 1;
    for (const bool padded : {true, false}) {
        const QString pristine = dir.path() + QStringLiteral("/pristine");
        if (!makeFolder(pristine, count, kib, padded)) {
            std::printf("cannot write the files\n");
            return 1;
        }
        std::vector<double> run, undo, mutagen, cp;
        qint64 runGap = 0, undoGap = 0;
        const QString work = dir.path() + QStringLiteral("/work");
        for (int r = 0; r < rounds; ++r) {
            for (int k = 0; k < 3; ++k) {
                switch ((r + k) % 3) {
                case 0:
                    if (!programRound(pristine, count, run, undo, runGap, undoGap))
                        return 1;
                    break;
                case 1:
                    refwrite::freshCopy(pristine, work);
                    mutagen.push_back(refwrite::timedWithSync([&] { return refwrite::runPython(kMutagenLoop, {work}); }));
                    QDir(work).removeRecursively();
                    break;
                case 2:
                    cp.push_back(refwrite::timedWithSync([&] {
                        return refwrite::run(QStringLiteral("cp"), {QStringLiteral("-r"), pristine, work});
                    }));
                    QDir(work).removeRecursively();
                    break;
                }
            }
        }
        QDir(pristine).removeRecursively();
        std::printf("Save All with renames, %d files of %d KiB, tags %s, %d interleaved rounds, median seconds "
                    "(least-greatest), sync included:\n",
                    count, kib, padded ? "fitting their padding" : "outgrowing their space", rounds);
        refwrite::printTimes("Save All", run, count);
        refwrite::printTimes("mutagen loop (year, rename)", mutagen, count);
        refwrite::printTimes("cp -r", cp, count);
        refwrite::printRatio("Save All / mutagen time", run, mutagen);
        refwrite::printRatio("Save All / cp time", run, cp, padded ? nullptr : "<= 0.80 (1.25x cp's speed)");
        if (padded)
            std::printf("  %.0f files/s (target >= 500)\n", count / refwrite::spreadOf(run).median);
        std::printf("  longest without events %lld ms (target <= 50)\n", static_cast<long long>(runGap));
        refwrite::printTimes("Undo of it", undo, count);
        refwrite::printRatio("Undo / Save All time", undo, run, "<= 1.20");
        std::printf("  Undo's longest without events %lld ms (target <= 50)\n", static_cast<long long>(undoGap));
        std::fflush(stdout);
    }
    return 0;
}
