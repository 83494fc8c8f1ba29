// Save All-like tag writes: read each file's tag, change its title, year and comment and
// write it back through the tag writer, as a run does, on 1,000 files of about 4 MB as
// collections hold them (ID3v2 as TagLib writes it, pictures of 0-30 KiB, Latin-1 and
// UTF-16 text, CBR and VBR). First with tags that fit their padding (written in place),
// once a file at a time (each write its own group, with its own journal sync) and once in
// groups, as a run of the program writes; then with tags that outgrow it (each file
// rewritten through a checked copy), then once more on the files that copy left with new
// padding. Each is measured against a mutagen loop making the same change
// (/usr/bin/python3 with mutagen) and `cp` of the same files, all with `sync` inside their
// time, in interleaved rounds on fresh copies whose order rotates: medians with the least
// and greatest round, ratios taken round by round. Tags written in place are shown next to
// their target of 2,000 files/s.
// `tag_write_bench [FILES] [ROUNDS]`; VARDEL_BENCH_FILE_KB sets another file size.
#include "tags/tag_writer.h"
#include "support/bench_file_size.h"
#include "support/collection_files.h"
#include "support/reference_writes.h"
#include "tags/read_tag.h"
#include "tags/tag_component.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

// Tags that fit their padding are written in place at no less than this.
constexpr double InPlaceTarget = 2000;

// The mutagen loop: title "<title> N" (N counting the files in name order), year 2026
// and the comment, on every .mp3 of the folder.
const char* const kMutagenLoop = R"(
import os, sys
from mutagen.id3 import ID3, TIT2, TDRC, COMM
folder, title, comment = sys.argv[1], sys.argv[2], sys.argv[3]
for n, name in enumerate(sorted(f for f in os.listdir(folder) if f.endswith('.mp3')), 1):
    tags = ID3(os.path.join(folder, name))
    tags.add(TIT2(encoding=3, text='%s %d' % (title, n)))
    tags.add(TDRC(encoding=3, text='2026'))
    tags.add(COMM(encoding=3, lang='eng', desc='', text=comment))
    tags.save(v2_version=tags.version[1] if tags.version[1] in (3, 4) else 4)
)";

enum class Writes { OneByOne, InGroups };

QStringList mp3sOf(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name))
        files << folder + u'/' + name;
    return files;
}

// One Save All round over `files`; false when a write failed. One by one, each write is a
// group of its own (its own journal sync); in groups, as a run of the program writes them.
bool saveAll(const QStringList& files, const QString& title, const QString& comment, Writes writes)
{
    int round = 0;
    bool ok = true;
    WriteBatch batch;
    for (const QString& file : files) {
        TagInfo info;
        QString error;
        if (!readTagValues(file, info, &error)) {
            QTextStream(stderr) << file << ": " << error << '\n';
            return false;
        }
        TagChanges changes;
        changes.title = QStringLiteral("%1 %2").arg(title).arg(++round);
        changes.year = QStringLiteral("2026");
        changes.comment = comment;
        if (writes == Writes::InGroups) {
            batch.add(file, changes, [&ok, file](const WriteBatch::Outcome& out) {
                if (!out.written) {
                    QTextStream(stderr) << file << ": " << out.error << '\n';
                    ok = false;
                }
            });
        } else if (!writeTagChanges(file, changes, &error)) {
            QTextStream(stderr) << file << ": " << error << '\n';
            return false;
        }
    }
    batch.flush();
    return ok;
}

struct Case {
    const char* what;
    QString title;
    QString comment;
    Writes writes;
    bool inPlace;
    // The next edit after it, on the files it left (vardel's only).
    bool nextEdit = false;
};

void measure(const Case& c, const QString& pristine, const QString& scratch, int rounds, int count)
{
    std::vector<double> vardel, mutagen, cp, next;
    const QString work = scratch + QStringLiteral("/work");
    const QString copy = scratch + QStringLiteral("/copy");
    const auto fresh = [&] { refwrite::freshCopy(pristine, work); };
    refwrite::interleavedRounds(rounds, {
        [&] {
            fresh();
            vardel.push_back(refwrite::timedWithSync([&] { return saveAll(mp3sOf(work), c.title, c.comment, c.writes); }));
            if (c.nextEdit) {
                next.push_back(refwrite::timedWithSync([&] {
                    return saveAll(mp3sOf(work), QStringLiteral("Again"), QStringLiteral("short"), Writes::InGroups);
                }));
            }
        },
        [&] {
            fresh();
            mutagen.push_back(refwrite::timedWithSync([&] { return refwrite::runPython(kMutagenLoop, {work, c.title, c.comment}); }));
        },
        [&] {
            QDir(copy).removeRecursively();
            cp.push_back(refwrite::timedWithSync([&] { return refwrite::run(QStringLiteral("cp"), {QStringLiteral("-r"), pristine, copy}); }));
            QDir(copy).removeRecursively();
        },
    });
    QDir(work).removeRecursively();
    std::printf("%s, median seconds (least-greatest), sync included:\n", c.what);
    refwrite::printTimes("vardel tag writer", vardel, count);
    refwrite::printTimes("mutagen loop", mutagen, count);
    refwrite::printTimes("cp -r", cp, count);
    refwrite::printRatio("vardel / mutagen", vardel, mutagen);
    refwrite::printRatio("vardel / cp", vardel, cp);
    if (c.inPlace) {
        const double seconds = refwrite::spreadOf(vardel).median;
        std::printf("  %.0f files/s (target >= %.0f files/s)\n", count / seconds, InPlaceTarget);
    }
    if (c.nextEdit) {
        refwrite::printTimes("the next edit, in the new padding", next, count);
        std::printf("  %.0f files/s (target >= %.0f files/s)\n", count / refwrite::spreadOf(next).median, InPlaceTarget);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    const int kib = benchFileKib();
    if (!refwrite::mutagenAvailable())
        return 1;
    QTemporaryDir dir(QDir::currentPath() + "/tag-write-bench-XXXXXX");
    if (!dir.isValid())
        return 1;
    const QList<QByteArray> kinds = collection::templates(dir.path(), 16, std::max(4, kib * 1024 / 418));
    const QString pristine = dir.path() + QStringLiteral("/pristine");
    if (kinds.isEmpty() || collection::writeFolder(pristine, count, kinds, 31).isEmpty())
        return 1;
    ::sync();
    std::printf("%d files of %d KiB (pictures of 0-30 KiB, Latin-1 and UTF-16 text), %d interleaved rounds\n", count,
                kib, rounds);
    const Case cases[] = {
        {"tags that fit their padding, a file at a time", QStringLiteral("Title"), QStringLiteral("ripped"),
         Writes::OneByOne, true},
        {"tags that fit their padding, in groups as a run writes them", QStringLiteral("Tight"),
         QStringLiteral("ripped"), Writes::InGroups, true},
        {"tags that outgrow their space, in groups", QStringLiteral("Title"), QString(3000, u'c'), Writes::InGroups,
         false, true},
    };
    for (const Case& c : cases)
        measure(c, pristine, dir.path(), rounds, count);
    return 0;
}
