/*
 * Fills the main window's menu entries, labels and tooltips with texts looked up by number through
 * Get_Message, the English wording going along with each number. One function sets captions and
 * the other sets tooltips, and neither relies on the other having run. Both copy some texts from
 * one control to another, so inside each function the source has to be set before its copy.
 */
#include "app/ui/main_window_texts.h"

#include "app/message_catalogue.h"
#include "app/ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {
QString tip(int number, const char* english)
{
    // The spaces pad the text inside the tooltip, so "Help" becomes " Help ".
    return u' ' + Get_Message(number, QString::fromUtf8(english)) + u' ';
}
} // namespace

void Apply_Texts(frmMain& w)
{
    const auto m = [](int number, const char* english) { return Get_Message(number, QString::fromUtf8(english)); };
    w.mnuTag->setText(m(832, "Edit ID3 Tag and Filename"));
    // The & makes the first letter the mnemonic, as in "&Move". It is added here, so the message
    // itself should not begin with one; "&&" would show a literal ampersand.
    w.mnuMove->setText(u'&' + m(831, "Move"));
    w.mnuSave->setText(u'&' + m(823, "Save as"));
    w.SFDelete->setText(m(820, "&Delete"));
    w.SFRename->setText(m(811, "Rename"));
    w.mnuPlay->setText(m(701, "Play/Pause"));
    w.mnuStop->setText(m(702, "Stop"));
    w.mnuDirOpen->setText(m(809, "Show"));
    w.mnuDirExpl->setText(u'&' + m(810, "Explore"));
    // Copies the finished caption, & included, so it has to follow the line that sets mnuDirExpl.
    w.mnuExpl->setText(w.mnuDirExpl->text());
    w.mnuOrder->setText(m(910, "Sort"));
    w.mnuOrdFree->setText(m(909, "Free Disposition"));
    w.mnuOrdExt->setText(m(911, "by Extension"));
    w.mnuOrdName->setText(m(912, "by Name"));
    w.mnuOrdSize->setText(m(913, "by Size"));
    w.mnuOrdDate->setText(m(914, "by Date"));
    w.mnuOrdTrk->setText(m(929, "by Track"));
    w.mnuOrdTitle->setText(m(908, "by Title"));
    w.mnuOrdAuthor->setText(m(915, "by Author"));
    w.mnuOrdComm->setText(m(916, "by Comment"));
    w.mnuOrdAlbum->setText(m(917, "by Album"));
    w.mnuOrdGenre->setText(m(918, "by Genre"));
    w.mnuOrdYear->setText(m(919, "by Year"));
    w.chkAll->setText(m(115, "All/None"));
    w.LabMusic->setText(m(110, "Loading music file ..."));
}

void Apply_Tooltips(frmMain& w, bool showTips)
{
    w.cmdSearch->setToolTip(tip(450, "Advanced File Search"));
    w.CmdPlay->setToolTip(tip(10204, "Play"));
    w.cmdDir->setToolTip(tip(810, "Explore"));
    w.CboURL->setToolTip(tip(10101, "Current Path of files"));
    w.cmdHelp->setToolTip(tip(350, "Help"));
    w.cmdUp->setToolTip(tip(10130, "Up one level"));
    w.cmdAbout->setToolTip(tip(10112, "Information"));
    w.cmdClear->setToolTip(tip(10119, "Clear path box"));
    w.cmdRefr->setToolTip(tip(10203, "Refresh"));
    w.cmdExp->setToolTip(tip(10208, "Export ID3Tag Info to CSV"));
    // Tooltips have no mnemonics, so this & is shown as written.
    w.cmdTag->setToolTip(tip(315, "Tag & Rename"));
    w.cmdTagSmall->setToolTip(w.cmdTag->toolTip());
    w.cmdNumera->setToolTip(tip(317, "Sequence Rename"));
    w.cmdSort->setToolTip(tip(318, "Order List"));
    w.LabMid->setToolTip(tip(10140, "Jukebox, Playlist editor, MIDI tool"));
    w.LabAud->setToolTip(tip(10141, "Squeeze to WMA, decode to Wave"));
    w.ImageMid->setToolTip(w.LabMid->toolTip());
    w.ImageAud->setToolTip(w.LabAud->toolTip());
    w.cmdMoveTop->setToolTip(tip(141, "Move Top"));
    w.cmdMoveBottom->setToolTip(tip(142, "Move Bottom"));
    w.cmdMoveUp->setToolTip(tip(143, "Move Up"));
    w.cmdMoveDown->setToolTip(tip(144, "Move Down"));
    // The preference is kept on the window as a property and has no influence on the texts set
    // above.
    w.setProperty("showToolTips", showTips);
    w.update();
}
