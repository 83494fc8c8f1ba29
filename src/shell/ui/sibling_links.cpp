/*
 * Turns four labels into clickable links: an event filter catches left-button releases on them and
 * runs the matching click method, which hands the sibling and the current file path to
 * Start_Sibling.
 */
#include "shell/ui/sibling_links.h"

#include "common/program_state.h"
#include "fileops/ui/preview_player.h"
#include "shell/siblings.h"

#include <QLabel>
#include <QMouseEvent>

// The window becomes the QObject parent and so deletes this object.
SiblingLinks::SiblingLinks(LinksView view) : QObject(view.window), w(std::move(view))
{
    for (QLabel* link : {w.LabMid, w.ImageMid, w.LabAud, w.ImageAud}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
}

namespace {
void startSibling(const LinksView& w, const Sibling& sibling)
{
    Start_Sibling(sibling, programState().CurrentFilePath, *w.platform.processes, *w.platform.shell, *w.platform.dialogs);
}
} // namespace

void SiblingLinks::LabMid_Click()
{
    // The view refers to the owner's unique_ptr itself, so the player may be created later but
    // must exist by the first click.
    w.preview->stopIfPlaying();
    startSibling(w, jukeboxSibling());
}

void SiblingLinks::ImageMid_Click() { startSibling(w, jukeboxSibling()); }
void SiblingLinks::LabAud_Click() { startSibling(w, converterSibling()); }
void SiblingLinks::ImageAud_Click() { startSibling(w, converterSibling()); }

bool SiblingLinks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    if (watched == w.LabMid)
        LabMid_Click();
    else if (watched == w.ImageMid)
        ImageMid_Click();
    else if (watched == w.LabAud)
        LabAud_Click();
    else if (watched == w.ImageAud)
        ImageAud_Click();
    // Consumes the release, so the label itself never receives it.
    return true;
}
