#include "order/tag_sort_values.h"

#include "order/order_paths.h"
#include "order/sort_keys.h"
#include "tags/tag_component.h"
#include "tags/tag_read_pool.h"

#include <vector>

namespace {

QString valueOf(const TagComponent& tag, QChar code)
{
    switch (code.unicode()) {
    case 'T': return tag.Title();
    case 'H': return tag.Artist();
    case 'B': return tag.Album();
    case 'Y': return tag.Year();
    case 'G': return tag.Genre();
    case 'C': return tag.Comment();
    default: return {};
    }
}

} // namespace

bool readTagSortValues(const QString& code, const QString& folder, const QStringList& names,
                       const OrderProgress& progress, QStringList& values)
{
    const int total = int(names.size());
    const QChar letter = code.isEmpty() ? QChar() : code.at(0);
    const bool tracks = letter == u'K';
    values.clear();

    // Each slot is written by the one worker that read its file.
    std::vector<QString> found(static_cast<size_t>(total));
    // Track keys are padded once every number is known (0 for a file that cannot be read).
    // (char, not bool: each worker writes its own element.)
    std::vector<int> trackOf(tracks ? size_t(total) : 0, 0);
    std::vector<char> trackRead(tracks ? size_t(total) : 0, 0);
    TagReadJob job;
    job.count = total;
    job.path = [&](int i) { return fileInFolder(folder, names.at(i)); };
    // Only the component's own values: the fuller completion done for the information
    // panel would cost a second pass over every file.
    job.take = [&](int i, const TagComponent& tag, bool read) {
        if (!read)
            return;
        if (tracks) {
            trackOf[size_t(i)] = tag.Track();
            trackRead[size_t(i)] = 1;
        } else {
            found[size_t(i)] = valueOf(tag, letter);
        }
    };
    job.breathe = [&](int done) { return !progress || progress(done, total); };
    const bool finished = readTagsInOrder(job);
    if (tracks) {
        const int width = trackKeyWidth(QList<int>(trackOf.begin(), trackOf.end()));
        for (size_t i = 0; i < size_t(total); ++i)
            if (trackRead[i])
                found[i] = trackKey(trackOf[i], width);
    }

    values.reserve(total);
    for (QString& v : found)
        values.append(std::move(v));
    return finished;
}
