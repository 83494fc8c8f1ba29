#pragma once

#include <QObject>

class frmMain;

// The main window's four links to the sibling programs: "QV Player" and its picture start
// the jukebox, "Vezu ZUZ" and its picture the converter. The "QV Player" label first stops
// a preview that is playing, so the two programs do not play at once.
class SiblingLinks : public QObject {
public:
    explicit SiblingLinks(frmMain& window);

    void LabMid_Click();
    void ImageMid_Click();
    void LabAud_Click();
    void ImageAud_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmMain& w;
};
