/*
 * Shows one file's pictures and gathers the changes wanted to them, without writing to that file.
 * The stored pictures stay as they were handed in; each addition or removal is appended to edits_,
 * and showPictures works out shown_ from both and fills the table again. Table rows and shown_
 * share their indexes, which is how the preview, saving and removing find the selected picture.
 * The button, the folder image and a drop all add through addFrom, so they pass the same checks.
 */
#include "edit/ui/pictures_window.h"
#include "browse/ui/drop_as_copy.h"
#include "edit/edit_messages.h"

#include "common/message_catalogue.h"
#include "edit/picture_edits.h"
#include "edit/ui/placed_widget.h"
#include "platform/dialog_service.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace {

// The types offered for a new picture, front cover first.
constexpr std::array<int, 4> OfferedTypes = {3, 4, 8, 0};

// Any type other than image/png gets jpg.
QString extensionOf(const Picture& p) { return p.mime == QLatin1String("image/png") ? QStringLiteral("png") : QStringLiteral("jpg"); }

} // namespace

// The lists are copied into the dialog, so its work leaves the caller's own untouched until the
// caller reads edits().
frmPictures::frmPictures(DialogService& dialogs, const QString& file, const QList<Picture>& stored,
                         const QList<PictureEdit>& edits, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), file_(file), stored_(stored), edits_(edits)
{
    setObjectName(QStringLiteral("frmPictures"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(Get_Message(20873, QStringLiteral("Pictures")) + QStringLiteral(" - ") + QFileInfo(file).fileName());
    setAcceptDrops(true);
    setFixedSize(600, 330);

    lstPictures = placed(new QTableWidget(0, 3), "lstPictures", this, {8, 8, 400, 190});
    lstPictures->setHorizontalHeaderLabels({Get_Message(20878, QStringLiteral("Type")),
                                            Get_Message(20879, QStringLiteral("Size")),
                                            Get_Message(20881, QStringLiteral("Description"))});
    lstPictures->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPictures->setSelectionMode(QAbstractItemView::SingleSelection);
    lstPictures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPictures->verticalHeader()->hide();
    lstPictures->horizontalHeader()->setStretchLastSection(true);
    imgPicture = placed(new QLabel, "imgPicture", this, {416, 8, 176, 176});
    imgPicture->setAlignment(Qt::AlignCenter);
    imgPicture->setFrameStyle(QFrame::Box | QFrame::Plain);

    LabPicType = placed(new QLabel(Get_Message(20874, QStringLiteral("&New picture as"))), "LabPicType", this, {8, 210, 150, 24});
    cboPicType = placed(new QComboBox, "cboPicType", this, {160, 210, 248, 24});
    // Each entry carries its type number as item data, which chosenType reads back, so the shown
    // text can be translated freely. The first entry added becomes the current one, which makes
    // type 3 the choice unless the user changes it.
    for (int type : OfferedTypes)
        cboPicType->addItem(pictureTypeText(type), type);
    // The ampersand in the label's text makes a shortcut, and the buddy is the control that gets
    // the focus from it.
    LabPicType->setBuddy(cboPicType);
    cmdAddPic = placed(new QPushButton(Get_Message(20875, QStringLiteral("&Add from file..."))), "cmdAddPic", this, {8, 244, 196, 28});
    cmdFolderPic = placed(new QPushButton(Get_Message(20876, QStringLiteral("Use the &folder's image"))), "cmdFolderPic", this, {212, 244, 196, 28});
    cmdSavePic = placed(new QPushButton(Get_Message(20877, QStringLiteral("Sa&ve to file..."))), "cmdSavePic", this, {416, 192, 176, 28});
    cmdRemovePic = placed(new QPushButton(Get_Message(20880, QStringLiteral("&Remove"))), "cmdRemovePic", this, {416, 226, 176, 28});
    cmdOk = placed(new QPushButton(Get_Message(20882, QStringLiteral("OK"))), "cmdOk", this, {392, 292, 96, 28});
    cmdCancel = placed(new QPushButton(Get_Message(104, QStringLiteral("&Cancel"))), "cmdCancel", this, {496, 292, 96, 28});
    cmdOk->setDefault(true);
    auto* hint = placed(new QLabel(Get_Message(20883, QStringLiteral("JPEG or PNG; a picture can also be dropped here."))), "LabPicHint", this, {8, 280, 370, 40});
    hint->setWordWrap(true);

    // Looked up once, when the dialog opens. With no image found the button stays off, so its
    // handler below never passes an empty path to addFrom.
    folderImage_ = folderImageOf(QFileInfo(file).absolutePath());
    cmdFolderPic->setEnabled(!folderImage_.isEmpty());
    if (!folderImage_.isEmpty())
        cmdFolderPic->setToolTip(QFileInfo(folderImage_).fileName());

    connect(lstPictures, &QTableWidget::itemSelectionChanged, this, &frmPictures::showSelected);
    connect(cmdAddPic, &QPushButton::clicked, this, &frmPictures::addPicked);
    connect(cmdFolderPic, &QPushButton::clicked, this, [this] { addFrom(folderImage_); });
    connect(cmdSavePic, &QPushButton::clicked, this, &frmPictures::saveSelected);
    connect(cmdRemovePic, &QPushButton::clicked, this, &frmPictures::removeSelected);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel only rejects; edits_ keeps whatever was added or removed. It is the dialog's result
    // that tells a caller whether to take edits().
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it uses the table, the preview label and the buttons, and so that the
    // selection signal is already connected.
    showPictures();
}

int frmPictures::chosenType() const { return cboPicType->currentData().toInt(); }

// Rebuilds the table from the stored pictures and the full list of edits, so it must follow every
// change to edits_. The selection returns to the first row.
void frmPictures::showPictures()
{
    // Replaced before the table changes, since changing rows can send a selection signal and
    // showSelected reads this list.
    shown_ = picturesAfter(stored_, edits_);
    lstPictures->setRowCount(int(shown_.size()));
    for (int row = 0; row < int(shown_.size()); ++row) {
        const Picture& p = shown_.at(row);
        const QStringList cells = {pictureTypeText(p.type), pictureFactsText(p), p.description};
        for (int c = 0; c < 3; ++c)
            lstPictures->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    lstPictures->resizeColumnsToContents();
    if (!shown_.isEmpty())
        lstPictures->selectRow(0);
    // Called directly as well: if the first row was already selected, selecting it again sends no
    // signal, though its picture may be another one now. With an empty list this clears the
    // preview and turns the buttons off.
    showSelected();
}

void frmPictures::showSelected()
{
    const int row = lstPictures->currentRow();
    // A table can keep a current row with nothing selected, so both are asked. The range check
    // covers a signal that arrives while the rows and shown_ differ in number.
    const bool any = row >= 0 && row < int(shown_.size()) && lstPictures->selectionModel()->hasSelection();
    cmdSavePic->setEnabled(any);
    cmdRemovePic->setEnabled(any);
    // Data that cannot be decoded leaves this null, and the label is then cleared; the picture can
    // still be saved or removed.
    QPixmap pixmap;
    if (any)
        pixmap.loadFromData(shown_.at(row).data);
    // The label is 176 by 176, and 4 pixels each way are left for the frame. A picture of 1000 by
    // 500 is shown as 172 by 86, and one smaller than the space is enlarged to fit it.
    imgPicture->setPixmap(pixmap.isNull() ? QPixmap()
                                          : pixmap.scaled(imgPicture->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

// Every way out before the edit is appended leaves edits_ and the table as they were.
bool frmPictures::addFrom(const QString& imageFile)
{
    // Message boxes carry the program's name, as every box of the program does.
    const QString title = QStringLiteral("Vardel");
    QFile f(imageFile);
    if (!f.open(QIODevice::ReadOnly)) {
        dialogs_.inform(title, Get_Message(20884, QStringLiteral("The picture %1 could not be read: %2"))
                                   .arg(imageFile, f.errorString()), DialogService::Icon::Warning);
        return false;
    }
    // A tag holds at most 256 MB; nobody's cover comes near it.
    const QByteArray bytes = f.read(64 * 1024 * 1024 + 1);
    // The type is judged from the bytes, not from the file's extension. The read above asks for
    // one byte more than the limit, so a file of exactly 67108864 bytes passes, while a longer one
    // yields 67108865 and is refused without being read to its end.
    const QString mime = pictureMimeOf(bytes);
    if (mime.isEmpty() || bytes.size() > 64 * 1024 * 1024) {
        dialogs_.inform(title, Get_Message(20885, QStringLiteral("%1 is not a JPEG or PNG picture.")).arg(imageFile),
                        DialogService::Icon::Warning);
        return false;
    }
    if (bytes.size() > LargePictureBytes) {
        // One decimal is shown: 5767168 bytes become 5.5.
        const QString mb = QString::number(double(bytes.size()) / (1024 * 1024), 'f', 1);
        const auto answer = dialogs_.ask({title,
                                          Get_Message(20886, QStringLiteral("The picture %1 is %2 MB. A picture this large makes every "
                                                                            "file it goes into as much larger. Add it anyway?"))
                                              .arg(imageFile, mb),
                                          {DialogService::Button::Yes, DialogService::Button::No},
                                          DialogService::Button::No,
                                          DialogService::Icon::Question});
        // No is the default button, and any answer but Yes counts as No.
        if (answer != DialogService::Button::Yes)
            return false;
    }
    // The kind is left at its default here; only removeSelected sets it. The type is whatever the
    // combo box shows at this moment, also for a dropped picture or the folder's image.
    PictureEdit edit;
    edit.picture.type = chosenType();
    edit.picture.mime = mime;
    edit.picture.data = bytes;
    edits_.append(edit);
    showPictures();
    return true;
}

// The picker starts in the music file's folder. An empty answer means it was cancelled, and
// nothing happens.
void frmPictures::addPicked()
{
    const QString picked = dialogs_.pickOpenFile(Get_Message(20887, QStringLiteral("Choose a picture")),
                                                 QFileInfo(file_).absolutePath(),
                                                 Get_Message(20888, QStringLiteral("Pictures (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)")));
    if (!picked.isEmpty())
        addFrom(picked);
}

// Writes the picture's bytes as they are held, without encoding them again, so the saved file
// equals what the tag holds or will hold.
void frmPictures::saveSelected()
{
    const int row = lstPictures->currentRow();
    if (row < 0 || row >= int(shown_.size()))
        return;
    const Picture& p = shown_.at(row);
    const QFileInfo info(file_);
    // Only the last extension is dropped from the music file's name: for "a.b.mp3" holding a PNG
    // the suggestion starts with "a.b-", then comes the type's name and ".png".
    const QString suggested = info.absolutePath() + u'/' + info.completeBaseName() + u'-' + pictureTypeName(p.type) + u'.' + extensionOf(p);
    QString target = dialogs_.pickSaveFile(Get_Message(20889, QStringLiteral("Save the picture as")), suggested,
                                                 Get_Message(20888, QStringLiteral("Pictures (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)")));
    if (target.isEmpty())
        return;
    // A name typed without an extension gets the picture's own, which viewers go by. The
    // picker asked about the name as typed, not about this one.
    if (QFileInfo(target).suffix().isEmpty()) {
        // A typed "cover" becomes "cover.png" for a PNG. If that file exists it needs a question
        // of its own, and anything but Yes ends the save with nothing written.
        target += u'.' + extensionOf(p);
        if (QFileInfo::exists(target)
            && dialogs_.ask({QStringLiteral("Vardel"), replaceQuestionText(target),
                             {DialogService::Button::Yes, DialogService::Button::No}, DialogService::Button::No,
                             DialogService::Icon::Question})
                   != DialogService::Button::Yes)
            return;
    }
    // The picker has asked before an existing file is replaced; the new bytes still go
    // in whole or not at all.
    QSaveFile out(target);
    // The order matters: a failed open or a short write stops before commit, and a QSaveFile
    // destroyed without a commit drops its temporary file, leaving an existing target as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(p.data) != p.data.size() || !out.commit()) {
        dialogs_.inform(QStringLiteral("Vardel"),
                        Get_Message(20890, QStringLiteral("The picture could not be saved as %1: %2")).arg(target, out.errorString()),
                        DialogService::Icon::Warning);
    }
}

// Appends a removal rather than taking an earlier edit back, so removing a picture just added
// leaves both edits in the list, in that order.
void frmPictures::removeSelected()
{
    const int row = lstPictures->currentRow();
    if (row < 0 || row >= int(shown_.size()))
        return;
    PictureEdit edit;
    edit.kind = PictureEdit::Kind::Remove;
    const Picture& chosen = shown_.at(row);
    // Counted in shown_, so earlier edits are included. With types 3, 3 and 4 shown, removing a 3
    // counts two and the edit holds that whole picture; removing the 4 counts one and the edit
    // holds only the type.
    const auto ofType = std::count_if(shown_.cbegin(), shown_.cend(), [&](const Picture& p) { return p.type == chosen.type; });
    // The one chosen goes; where it is the only one of its type, the type goes, which is
    // what the later files of a Save All get too.
    if (ofType > 1)
        edit.picture = chosen;
    else
        edit.picture.type = chosen.type;
    edits_.append(edit);
    // This replaces shown_, which `chosen` refers into, so nothing may use that reference
    // afterwards.
    showPictures();
}

// Only the presence of URLs is checked while dragging; whether the first is a local file, and a
// picture, is settled at the drop. A drag not accepted here brings no drop.
void frmPictures::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        acceptAsCopy(*event);
}

void frmPictures::dropEvent(QDropEvent* event)
{
    // Of several files dropped together only the first is taken, and a web address is passed over.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    if (acceptAsCopy(*event))
        addFrom(urls.first().toLocalFile());
}
