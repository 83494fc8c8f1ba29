#include "order/tag_sort_values.h"

#include "order/order_paths.h"
#include "order/sort_keys.h"
#include "tags/tag_component.h"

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
    values.reserve(total);

    TagComponent tag;
    bool finished = true;
    for (int i = 0; i < total; ++i) {
        QString value;
        // Only the component's own values: the fuller completion done for the
        // information panel would cost a second pass over every file.
        tag.Release();
        const QString path = fileInFolder(folder, names.at(i));
        if (!path.isEmpty()) {
            tag.SetFile(path);
            if (tag.ReadTag())
                value = valueOf(tag, letter, trackWidth);
            tag.SetFile(QString());
        }
        values.append(value);
        if (progress && !progress(i + 1, total)) {
            finished = false;
            break;
        }
    }
    tag.Release();
    return finished;
}
