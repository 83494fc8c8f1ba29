#pragma once

#include "tags/picture.h"

#include <QDialog>
#include <QList>

class DialogService;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// frmPictures: the pictures of one file as the tag dialog's edits leave them. It adds a
// picture from a file (picker or drop) or the folder's own image, saves one to a file
// and removes one. It only collects the edits; the run writes them.
class frmPictures : public QDialog {
    Q_OBJECT
public:
    frmPictures(DialogService& dialogs, const QString& file, const QList<Picture>& stored,
                const QList<PictureEdit>& edits, QWidget* parent = nullptr);

    const QList<PictureEdit>& edits() const { return edits_; }

    // Adds the picture in `imageFile` as the chosen type; false (after saying why) when
    // it is not a JPEG or PNG picture, cannot be read, or is large and the user says no.
    bool addFrom(const QString& imageFile);

    QTableWidget* lstPictures;
    QComboBox* cboPicType;
    QLabel *LabPicType, *imgPicture;
    QPushButton *cmdAddPic, *cmdFolderPic, *cmdSavePic, *cmdRemovePic, *cmdOk, *cmdCancel;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showPictures();
    void showSelected();
    void addPicked();
    void saveSelected();
    void removeSelected();
    int chosenType() const;

    DialogService& dialogs_;
    QString file_;
    QString folderImage_;
    QList<Picture> stored_;
    QList<PictureEdit> edits_;
    QList<Picture> shown_;
};
