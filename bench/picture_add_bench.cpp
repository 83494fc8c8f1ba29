// Adds a 300 KB front cover to 1,000 MP3s of an ordinary size (about 4 MB each) with
// `vardel-cli art --add --apply`, against a mutagen loop adding the same picture
// (/usr/bin/python3 with mutagen) and `cp` of the same files, in interleaved rounds on
// fresh copies (the order rotates); medians with the least and greatest round, ratios
// round by round. The files are as collections hold them: UTF-16 and Latin-1 text, a
// small picture already in the tag, CBR and VBR audio, ten folders. Every tag is written
// with little padding, so the new one outgrows it and each file is copied. Every side
// ends with `sync`, since the writer promises the files are on disk when it says done.
// Arguments: [files] [rounds]; VARDEL_BENCH_FILE_KB sets another file size.
#include "support/bench_file_size.h"
#include "support/reference_writes.h"
#include "support/mp3_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace mp3fixture;

namespace {

constexpr int Folders = 10;

QByteArray jpegLike(qsizetype size, quint32 seed)
{
    // The signature and a stream that does not compress, as a photo's data.
    QByteArray data("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    QRandomGenerator random(seed);
    while (data.size() < size)
        data.append(char(random.generate() & 0xFF));
    return data;
}

bool makeSource(const QString& root, int count, int kib)
{
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/Album %2").arg(root).arg(i % Folders);
        QDir().mkpath(folder);
        Audio audio;
        audio.kind = i % 2 ? Audio::Kind::VbrWithXing : Audio::Kind::Cbr;
        audio.frames = std::max(4, kib * 1024 / 417);
        const QByteArray small = jpegLike(20 * 1024 + i, quint32(i));
        const QByteArray picture = QByteArray("\0image/jpeg\0\x04\0", 14) + small;  // a back cover
        const QByteArray tag = id3v2Tag({{"TIT2", textFrameBody(QStringLiteral("Chanson n\u00b0 %1 \u2014 \u00e9t\u00e9").arg(i))},
                                         {"TPE1", textFrameBody(QStringLiteral("Band %1").arg(i % 37))},
                                         {"TALB", textFrameBody(QStringLiteral("Album %1").arg(i % Folders))},
                                         {"COMM", commentFrameBody(QString(), QStringLiteral("Ripped \u266a"))},
                                         {"APIC", picture}},
                                        3, 512);
        if (!writeFile(QStringLiteral("%1/%2 Song.mp3").arg(folder).arg(i, 5, 10, QChar(u'0')), tag + audioFrames(audio)))
            return false;
    }
    return true;
}

using refwrite::run;

// The mutagen loop: the cover given first as a front cover of every .mp3 under the folders.
const char* const kMutagenLoop = R"(
import os, sys
from mutagen.id3 import ID3, APIC
cover = open(sys.argv[1], 'rb').read()
for root in sys.argv[2:]:
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith('.mp3'):
                tags = ID3(os.path.join(folder, name))
                tags.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='', data=cover))
                tags.save(v2_version=3)
)";

QStringList foldersOf(const QString& root)
{
    QStringList folders;
    for (int f = 0; f < Folders; ++f)
        folders << QStringLiteral("%1/Album %2").arg(root).arg(f);
    return folders;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(Folders, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int kib = benchFileKib();
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vardel-cli");
    QTemporaryDir scratch(QDir::currentPath() + QStringLiteral("/picture-bench-XXXXXX"));
    const QString source = scratch.path() + QStringLiteral("/source");
    if (!makeSource(source, count, kib))
        return 1;
    const QString cover = scratch.path() + QStringLiteral("/cover.jpg");
    if (!writeFile(cover, jpegLike(300 * 1024, 7)))
        return 1;
    ::sync();
    std::printf("Adding a 300 KB cover to %d files of %d KiB in %d folders, %d rounds\n", count, kib, Folders, rounds);

    if (!refwrite::mutagenAvailable())
        return 1;
    std::vector<double> art, mutagen, cp;
    for (int r = 0; r < rounds; ++r) {
        const QString copy = scratch.path() + QStringLiteral("/round%1").arg(r);
        const QString reference = scratch.path() + QStringLiteral("/cp%1").arg(r);
        for (int k = 0; k < 3; ++k) {
            const int which = (r + k) % 3;
            if (which < 2) {
                QDir(copy).removeRecursively();
                if (!run(QStringLiteral("cp"), {QStringLiteral("-r"), source, copy}))
                    return 1;
                ::sync();
            }
            if (which == 0) {
                art.push_back(refwrite::timedWithSync([&] {
                    return run(cli, QStringList{QStringLiteral("art"), QStringLiteral("--add"), cover,
                                                QStringLiteral("--apply")} + foldersOf(copy));
                }));
            } else if (which == 1) {
                mutagen.push_back(refwrite::timedWithSync([&] {
                    return refwrite::runPython(kMutagenLoop, QStringList{cover} + foldersOf(copy));
                }));
            } else {
                cp.push_back(refwrite::timedWithSync([&] {
                    return run(QStringLiteral("cp"), {QStringLiteral("-r"), source, reference});
                }));
                QDir(reference).removeRecursively();
            }
        }
        QDir(copy).removeRecursively();
        ::sync();
        std::printf("  round %d: art %.3f s, mutagen %.3f s, cp %.3f s\n", r + 1, art.back(), mutagen.back(), cp.back());
    }
    std::printf("median seconds (least-greatest), sync included:\n");
    refwrite::printTimes("vardel-cli art --add --apply", art, count);
    refwrite::printTimes("mutagen loop", mutagen, count);
    refwrite::printTimes("cp -r", cp, count);
    refwrite::printRatio("art / mutagen time", art, mutagen, "<= 1.00");
    refwrite::printRatio("art / cp time", art, cp);
    return 0;
}
