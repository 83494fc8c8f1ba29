// Numbers 1,000 checked files of an ordinary size (about 4 MB of audio each, tags as
// collections hold them: pictures of 0-30 KiB, Latin-1 and UTF-16 text) through the N
// button, as a user would: names only, track numbers only, and both. Each is measured
// against a mutagen loop doing the like (/usr/bin/python3 with mutagen: a number put
// before each name, the track numbers set) and `cp` of the same files, all with `sync`
// inside their time, in interleaved rounds on fresh copies whose order rotates: medians
// with the least and greatest round, ratios round by round, and the longest time the
// window went without running its events.
// `numbering_bench [FILES] [ROUNDS]`; VARDEL_BENCH_FILE_KB sets another file size.
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "edit/ui/numbering_dialog.h"
#include "support/bench_file_size.h"
#include "support/collection_files.h"
#include "support/reference_writes.h"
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
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <cstdio>
#include <unistd.h>

namespace {

// The mutagen loop: with "tracks", TRCK n/N on every .mp3 of the folder in name order;
// with "names", the number put before each name.
const char* const kMutagenLoop = R"(
import os, sys
from mutagen.id3 import ID3, TRCK
folder, tracks, names, prefix = sys.argv[1], sys.argv[2] == '1', sys.argv[3] == '1', sys.argv[4]
files = sorted(f for f in os.listdir(folder) if f.endswith('.mp3'))
for n, name in enumerate(files, 1):
    path = os.path.join(folder, name)
    if tracks:
        tags = ID3(path)
        tags.add(TRCK(encoding=3, text='%d/%d' % (n, len(files))))
        tags.save(v2_version=tags.version[1] if tags.version[1] in (3, 4) else 4)
    if names:
        os.rename(path, os.path.join(folder, '%s%04d %s' % (prefix, n, name)))
)";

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
    // The collection's pictures are photo-like bytes, not whole JPEGs the panel could show.
    qputenv("QT_LOGGING_RULES", "qt.gui.imageio.jpeg.warning=false");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int kib = benchFileKib();
    if (!refwrite::mutagenAvailable())
        return 1;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/numbering-bench-XXXXXX"));
    const QList<QByteArray> kinds = collection::templates(dir.path(), 16, std::max(4, kib * 1024 / 418));
    const QString pristine = dir.path() + QStringLiteral("/pristine");
    if (!dir.isValid() || kinds.isEmpty() || collection::writeFolder(pristine, count, kinds, 27).isEmpty())
        return 1;
    ::sync();
    std::printf("%d checked files of %d KiB (pictures of 0-30 KiB, Latin-1 and UTF-16 text), %d interleaved rounds\n",
                count, kib, rounds);

    const struct {
        const char* what;
        bool tracks, names;
        const char* prefix;
    } runs[] = {{"names", false, true, "Trk"}, {"tracks", true, false, ""}, {"names and tracks", true, true, "CD"}};
    QString firstName;
    for (const auto& run : runs) {
        std::vector<double> program, mutagen, cp;
        qint64 longestGap = 0;
        const QString work = dir.path() + QStringLiteral("/work");
        for (int round = 0; round < rounds; ++round) {
            for (int k = 0; k < 3; ++k) {
                const int which = (round + k) % 3;
                if (which == 0) {
                    MainWindowHarness h;
                    const QString folder = h.env.scratch() + "/album";
                    if (!refwrite::run(QStringLiteral("cp"), {QStringLiteral("-r"), pristine, folder}))
                        return 1;
                    ::sync();
                    h.startOn(folder);
                    frmMain& w = *h.window;
                    w.rows->rewrite(w.rows->names(), QList<bool>(w.rows->count(), true));
                    w.rows->setCurrentRow(1);
                    QTest::mouseClick(w.ListInput->viewport(), Qt::LeftButton, {}, w.rows->rowRect(1).center());
                    if (!w.cmdNumera->isEnabled()) {
                        std::printf("N is not enabled\n");
                        return 1;
                    }
                    h.dialogAnswers.append(answer(run.tracks, run.names, QString::fromLatin1(run.prefix)));
                    PreviewAnswer preview;
                    if (run.names)
                        h.dialogAnswers.append(preview.apply());
                    Responsiveness r;
                    QElapsedTimer t;
                    r.start();
                    t.start();
                    w.cmdNumera->click();
                    r.stop();
                    ::sync();
                    // The preview is the user's to read: not timed.
                    program.push_back(double(t.nsecsElapsed() / 1000000 - preview.shownMs) / 1000.0);
                    longestGap = std::max(longestGap, r.longestGapMs);
                    firstName = QDir(folder).entryList(QDir::Files, QDir::Name).value(0);
                    w.hide();
                } else if (which == 1) {
                    refwrite::freshCopy(pristine, work);
                    mutagen.push_back(refwrite::timedWithSync([&] {
                        return refwrite::runPython(kMutagenLoop, {work, run.tracks ? "1" : "0", run.names ? "1" : "0",
                                                                  QString::fromLatin1(run.prefix)});
                    }));
                    QDir(work).removeRecursively();
                } else {
                    cp.push_back(refwrite::timedWithSync([&] {
                        return refwrite::run(QStringLiteral("cp"), {QStringLiteral("-r"), pristine, work});
                    }));
                    QDir(work).removeRecursively();
                }
            }
        }
        std::printf("number %s, median seconds (least-greatest), sync included:\n", run.what);
        refwrite::printTimes("N button", program, count);
        refwrite::printTimes("mutagen loop", mutagen, count);
        refwrite::printTimes("cp -r", cp, count);
        refwrite::printRatio("N / mutagen time", program, mutagen);
        refwrite::printRatio("N / cp time", program, cp);
        std::printf("  longest without events %lld ms; first name afterwards: %s\n", static_cast<long long>(longestGap),
                    qPrintable(firstName));
        std::fflush(stdout);
    }
    return 0;
}
