#pragma once

#include "platform/platform.h"

#include <memory>

#include <QObject>

class PreviewPlayer;
class QLabel;
class QWidget;

// What SiblingLinks works with in the main window: these controls and helpers, nothing
// else of it.
struct LinksView {
    QWidget* window;
    QLabel* ImageAud;
    QLabel* ImageMid;
    QLabel* LabAud;
    QLabel* LabMid;
    Platform& platform;
    const std::unique_ptr<PreviewPlayer>& preview;
};

// The main window's four links to the sibling programs: "QV Player" and its picture start
// the jukebox, "Vezu ZUZ" and its picture the converter. The "QV Player" label first stops
// a preview that is playing, so the two programs do not play at once.
class SiblingLinks : public QObject {
public:
    explicit SiblingLinks(LinksView view);

    void LabMid_Click();
    void ImageMid_Click();
    void LabAud_Click();
    void ImageAud_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LinksView w;
};
