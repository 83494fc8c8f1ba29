#pragma once

#include "platform/volume_service.h"

#include <QComboBox>
#include <QList>
#include <QString>

// The mounted volumes as a drop-down list. It shows them, follows the folder it is told
// of, and tells when the chosen volume changes; what a change means is the owner's affair.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(VolumeService& volumes, QWidget* parent = nullptr);

    // Reads the volumes again. The chosen volume stays chosen while it is mounted; when it
    // is gone the volume that now holds its root is chosen (driveChanged() tells of that).
    void reload();

    // The root path of the chosen volume; empty when there is none.
    QString drive() const;

    // Chooses the volume that holds `pathOrRoot`: the one with the longest root that is
    // the path itself or a leading run of its folders. Nothing changes when no volume
    // holds it. driveChanged() follows when another volume becomes the chosen one.
    void setDrive(const QString& pathOrRoot);

    // The row of the volume that holds `pathOrRoot`, by the rule of setDrive(); -1 when none.
    int indexOfPath(const QString& pathOrRoot) const;

    // The volume shown in row `index`; outside the list, one with an empty root that is
    // not ready.
    Volume volumeAt(int index) const;

    // Newly mounted media appear when the list is opened.
    void showPopup() override;

Q_SIGNALS:
    void driveChanged();

private:
    void followSelection();

    VolumeService& m_service;
    QList<Volume> m_volumes;
    QString m_drive;
    bool m_filling = false;
};
