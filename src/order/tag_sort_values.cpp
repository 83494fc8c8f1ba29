#include "order/tag_sort_values.h"

#include "order/order_paths.h"
#include "order/sort_keys.h"
#include "tags/tag_component.h"
#include "tags/tag_read_pool.h"

#include <vector>

namespace {

QString valueOf(const TagComponent& tag, QChar code, int trackWidth)
{
    switch (code.unicode()) {
    case 'T': return tag.Title();
    case 'H': return tag.Artist();
    case 'B': return tag.Album();
    case 'Y': return tag.Year();
    case 'G': return tag.Genre();
    case 'C': return tag.Comment();
    case 'K': return trackKey(tag.Track(), trackWidth);
    default: return {};
    }
}

} // namespace

bool readTagSortValues(const QString& code, const QString& folder, const QStringList& names,
                       const OrderProgress& progress, QStringList& values)
{
    const int total = int(names.size());
    const int trackWidth = trackKeyWidth(total);
    const QChar letter = code.isEmpty() ? QChar() : code.at(0);
    values.clear();

    // Each slot is written by the one worker that read its file.
    std::vector<QString> found(static_cast<size_t>(total));
    TagReadJob job;
    job.count = total;
    job.path = [&](int i) { return fileInFolder(folder, names.at(i)); };
    // Only the component's own values: the fuller completion done for the information
    // panel would cost a second pass over every file.
    job.take = [&](int i, const TagComponent& tag, bool read) {
        if (read)
            found[size_t(i)] = valueOf(tag, letter, trackWidth);
    };
    job.breathe = [&](int done) { return !progress || progress(done, total); };
    const bool finished = readTagsInOrder(job);

    values.reserve(total);
    for (QString& v : found)
        values.append(std::move(v));
    return finished;
}
