/*
 * Lists the mounted volumes in a combo box and reports when the root of the chosen one changes.
 * Row n of the box is entry n of m_volumes, so both are always refilled together in reload().
 * Every change of row ends in followSelection(), which compares the new root with m_drive and
 * signals only a real difference.
 */
#include "browse/ui/drive_list_box.h"
#include "browse/visible_text.h"

#include <QDir>

#include <algorithm>

namespace {

QString rowText(const Volume& volume)
{
    QString text = visibleText(volume.rootPath);
    if (!volume.label.isEmpty())
        text += QStringLiteral(" [") + visibleText(volume.label) + u']';
    return text;
}

QString normalised(const QString& path)
{
    // QDir takes an empty path for the current folder, so an empty path would otherwise match a
    // volume.
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

DriveListBox::DriveListBox(VolumeService& volumes, QWidget* parent)
    : QComboBox(parent)
    , m_service(volumes)
{
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::followSelection);
    reload();
}

void DriveListBox::reload()
{
    // A root mounted twice (stacked mounts) would show as two identical rows; the later
    // mount is the one that is visible at that root.
    QList<Volume> fresh;
    for (const Volume& volume : m_service.volumes()) {
        if (volume.rootPath.isEmpty())
            continue;
        const auto same = std::find_if(fresh.begin(), fresh.end(), [&volume](const Volume& v) {
            return v.rootPath == volume.rootPath;
        });
        if (same != fresh.end())
            *same = volume;
        else
            fresh.append(volume);
    }

    // clear() and addItem() change the current row; without the flag followSelection() would
    // overwrite m_drive, which is still needed below to find the old choice, and signal passing
    // states. It is called once by hand after the flag is lowered.
    m_filling = true;
    clear();
    m_volumes = fresh;
    for (const Volume& volume : m_volumes)
        addItem(rowText(volume));
    int row = m_drive.isEmpty() ? -1 : indexOfPath(m_drive);
    if (row < 0 && count() > 0)
        row = 0;
    setCurrentIndex(row);
    m_filling = false;
    followSelection();
}

QString DriveListBox::drive() const
{
    return volumeAt(currentIndex()).rootPath;
}

void DriveListBox::setDrive(const QString& pathOrRoot)
{
    const int row = indexOfPath(pathOrRoot);
    if (row >= 0)
        setCurrentIndex(row);
}

int DriveListBox::indexOfPath(const QString& pathOrRoot) const
{
    const QString path = normalised(pathOrRoot);
    if (path.isEmpty())
        return -1;
    int best = -1;
    qsizetype bestLength = -1;
    // For "/media/disc/a" both "/" (length 1) and "/media/disc" (length 11) hold the path, and the
    // longer wins. The root needs its own test, since adding a slash to it would give "//".
    for (int row = 0; row < m_volumes.size(); ++row) {
        const QString root = normalised(m_volumes.at(row).rootPath);
        // "/media/disc" holds "/media/disc/a" but not "/media/disc2".
        const bool holds = root == QLatin1String("/")
            ? path.startsWith(u'/')
            : (path == root || path.startsWith(root + u'/'));
        if (holds && root.size() > bestLength) {
            best = row;
            bestLength = root.size();
        }
    }
    return best;
}

Volume DriveListBox::volumeAt(int index) const
{
    if (index >= 0 && index < m_volumes.size())
        return m_volumes.at(index);
    // No volume at all cannot be read from.
    Volume none;
    none.ready = false;
    return none;
}

void DriveListBox::showPopup()
{
    reload();
    QComboBox::showPopup();
}

void DriveListBox::followSelection()
{
    if (m_filling)
        return;
    const QString now = drive();
    if (now == m_drive)
        return;
    // Stored before the signal, so that a slot which calls back into the box finds the new state
    // and does not set off the same signal again.
    m_drive = now;
    Q_EMIT driveChanged();
}
