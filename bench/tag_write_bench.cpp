// Save All-like tag writes: read each file's tag, change its title, year and comment and
// write it back through the tag writer, as a run does, on 1,000 files of about 4 MB (ID3v2.3
// as TagLib writes it, with ID3v1). First with tags that fit their padding (written in
// place), then with tags that outgrow it (each file rewritten through a checked copy), then
// once more on the files that copy left with new padding. The fitting round goes once a
// file at a time (each write its own group, with its own journal sync) and once in groups,
// as a run of the program writes. Prints files per second; tags written in place next to
// their target of 2,000 files/s, tags that outgrow their space as a figure only.
// `tag_write_bench [FILES]`; VARDEL_BENCH_FILE_KB sets another file size.
#include "tags/tag_writer.h"
#include "support/bench_file_size.h"
#include "support/mp3_fixture.h"
#include "tags/read_tag.h"
#include "tags/tag_component.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

namespace {

// Tags that fit their padding are written in place at no less than this.
constexpr double InPlaceTarget = 2000;

QStringList makeFolder(const QString& folder, int count, int kib)
{
    mp3fixture::Audio audio;
    audio.frames = std::max(4, kib * 1024 / 417);
    mp3fixture::Tags tags{"A Song Title", "Some Band", "The Album", "2004", "ripped", "Rock", 3, true};
    const QString model = folder + "/.model";
    mp3fixture::writeMp3(model, tags, audio);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files << QStringLiteral("%1/%2 - Song %3.mp3").arg(folder).arg(i % 100, 2, 10, QChar('0')).arg(i);
        QFile::copy(model, files.last());
    }
    QFile::remove(model);
    // The files are on disk before the clock starts, not still being written back.
    ::sync();
    return files;
}

enum class Writes { OneByOne, InGroups };

// One Save All round over `files`; false when a write failed. One by one, each write is a
// group of its own (its own journal sync); in groups, as a run of the program writes them.
bool saveAll(const QStringList& files, const QString& title, const QString& comment, const char* what,
             bool inPlace, Writes writes = Writes::OneByOne)
{
    QElapsedTimer clock;
    clock.start();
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
    if (!ok)
        return false;
    const double seconds = std::max<qint64>(1, clock.elapsed()) / 1000.0;
    const QString target = inPlace ? QStringLiteral("target >= %1 files/s").arg(InPlaceTarget, 0, 'f', 0)
                                   : QStringLiteral("reported; the target is for tags written in place");
    QTextStream(stdout) << QStringLiteral("%1: %2 files in %3 s = %4 files/s (%5)\n")
                               .arg(QLatin1String(what))
                               .arg(files.size())
                               .arg(seconds, 0, 'f', 2)
                               .arg(files.size() / seconds, 0, 'f', 0)
                               .arg(target);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;
    const int kib = benchFileKib();
    QTemporaryDir dir(QDir::currentPath() + "/tag-write-bench-XXXXXX");
    if (!dir.isValid())
        return 1;
    const QStringList files = makeFolder(dir.path(), count, kib);
    QTextStream(stdout) << files.size() << " files of " << kib << " KiB\n";

    const bool ok = saveAll(files, QStringLiteral("Title"), QStringLiteral("ripped"), "tags that fit their padding", true)
        && saveAll(files, QStringLiteral("Tight"), QStringLiteral("ripped"),
                   "tags that fit their padding, in groups as a run writes them", true, Writes::InGroups)
        && saveAll(files, QStringLiteral("Title"), QString(3000, u'c'), "tags that outgrow their space", false)
        && saveAll(files, QStringLiteral("Again"), QStringLiteral("short"), "the next edit, in the new padding", true);
    return ok ? 0 : 1;
}
