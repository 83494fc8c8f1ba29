/*
 * Maps a window's object name to an ordered list of text entries and turns one entry into the
 * string its control shows. windowTexts and windowTooltips hand out views of constant lists; the
 * window walks such a list and asks composedText for each value. Messages come from Get_Message at
 * every call, so a changed language or catalogue shows as soon as the texts are applied again.
 * Order counts where an entry copies another control: the window passes in the value its source
 * has just been given, so the source has to stand earlier in the same list.
 */
#include "common/interface_text_table.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/version.h"

#include <QHash>
#include <vector>

namespace {
using P = TextProperty;
using C = Compose;

// A new window gets its block here, under its object name, and calls Apply_Texts (and
// Apply_Tooltips where it has tooltips) when it is built.
const std::vector<TextEntry> frmMainTexts = {
    {"mnuTag", P::Caption, 832, "Edit ID3 Tag and Filename", C::Text},
    {"mnuMove", P::Caption, 831, "Move", C::AccessKey},
    {"mnuSave", P::Caption, 823, "Save as", C::AccessKey},
    {"SFDelete", P::Caption, 820, "&Delete", C::Text},
    {"SFRename", P::Caption, 811, "Rename", C::Text},
    {"mnuPlay", P::Caption, 701, "Play/Pause", C::Text},
    {"mnuStop", P::Caption, 702, "Stop", C::Text},
    {"mnuDirOpen", P::Caption, 809, "Show", C::Text},
    {"mnuDirExpl", P::Caption, 810, "Explore", C::AccessKey},
    {"mnuExpl", P::Caption, 0, "", C::Copy, "mnuDirExpl"},
    {"mnuOrder", P::Caption, 910, "Sort", C::Text},
    {"mnuOrdFree", P::Caption, 909, "Free Disposition", C::Text},
    {"mnuOrdExt", P::Caption, 911, "by Extension", C::Text},
    {"mnuOrdName", P::Caption, 912, "by Name", C::Text},
    {"mnuOrdSize", P::Caption, 913, "by Size", C::Text},
    {"mnuOrdDate", P::Caption, 914, "by Date", C::Text},
    {"mnuOrdTrk", P::Caption, 929, "by Track", C::Text},
    {"mnuOrdTitle", P::Caption, 908, "by Title", C::Text},
    {"mnuOrdAuthor", P::Caption, 915, "by Author", C::Text},
    {"mnuOrdComm", P::Caption, 916, "by Comment", C::Text},
    {"mnuOrdAlbum", P::Caption, 917, "by Album", C::Text},
    {"mnuOrdGenre", P::Caption, 918, "by Genre", C::Text},
    {"mnuOrdYear", P::Caption, 919, "by Year", C::Text},
    {"chkAll", P::Caption, 115, "All/None", C::Text},
    {"LabMusic", P::Caption, 110, "Loading music file ...", C::Text},
    {"LabTag", P::Caption, 20604, "Tag Edit & Rename", C::Text},
    {"ListInput", P::Header, 191, "Filename", C::Text, "", 0},
    {"ListInput", P::Header, 193, "FileSize", C::Text, "", 1},
    {"ListInput", P::Header, 51, "Date", C::Text, "", 2},
};

// A framed tip carries a blank at either end, so "Play" becomes " Play ". cmdTagSmall, ImageMid
// and ImageAud take over the finished tip of an entry above them, blanks included, and get no
// second frame. Message 810 also serves mnuDirExpl, where it becomes "&Explore"; its text must
// therefore hold neither outer blanks nor an access mark of its own.
const std::vector<TextEntry> frmMainTips = {
    {"cmdSearch", P::ToolTip, 450, "Advanced File Search", C::Framed},
    {"CmdPlay", P::ToolTip, 10204, "Play", C::Framed},
    {"cmdDir", P::ToolTip, 810, "Explore", C::Framed},
    {"CboURL", P::ToolTip, 10101, "Current Path of files", C::Framed},
    {"cmdHelp", P::ToolTip, 350, "Help", C::Framed},
    {"cmdUp", P::ToolTip, 10130, "Up one level", C::Framed},
    {"cmdAbout", P::ToolTip, 10112, "Information", C::Framed},
    {"cmdPrefs", P::ToolTip, 20860, "Preferences", C::Framed},
    {"cmdClear", P::ToolTip, 10119, "Clear path box", C::Framed},
    {"cmdRefr", P::ToolTip, 10203, "Refresh", C::Framed},
    {"cmdExp", P::ToolTip, 10208, "Export ID3Tag Info to CSV", C::Framed},
    {"cmdTag", P::ToolTip, 315, "Tag & Rename", C::Framed},
    {"cmdTagSmall", P::ToolTip, 0, "", C::Copy, "cmdTag"},
    {"cmdNumera", P::ToolTip, 317, "Sequence Rename", C::Framed},
    {"cmdSort", P::ToolTip, 318, "Order List", C::Framed},
    {"cmdHistory", P::ToolTip, 20976, "History of runs (Ctrl+H)", C::Framed},
    {"LabMid", P::ToolTip, 10140, "Jukebox, Playlist editor, MIDI tool", C::Framed},
    {"LabAud", P::ToolTip, 10141, "Squeeze to WMA, decode to Wave", C::Framed},
    {"ImageMid", P::ToolTip, 0, "", C::Copy, "LabMid"},
    {"ImageAud", P::ToolTip, 0, "", C::Copy, "LabAud"},
    {"cmdMoveTop", P::ToolTip, 141, "Move Top", C::Framed},
    {"cmdMoveBottom", P::ToolTip, 142, "Move Bottom", C::Framed},
    {"cmdMoveUp", P::ToolTip, 143, "Move Up", C::Framed},
    {"cmdMoveDown", P::ToolTip, 144, "Move Down", C::Framed},
};

// The inner blanks put the parameter at the ninth character: "Title" is followed by three,
// "Artist" by two. The labPar entries copy captions set higher up, so a source moved below its
// copy would not have its new value yet. labPar(6) keeps ten characters, exactly the length of
// "Title   $T"; a longer translation loses its end there but stays whole in LabTit. labPar(5) has
// a message of its own because no other entry here shows $K.
const std::vector<TextEntry> frmTagInfoTexts = {
    {"", P::Caption, 531, "Edit Tag & Filename", C::DialogCaption},
    {"LabTit", P::Caption, 501, "Title   $T", C::Text},
    {"LabAut", P::Caption, 502, "Artist  $A", C::Text},
    {"LabCop", P::Caption, 503, "Copyright", C::Text},
    {"LabAlb", P::Caption, 505, "Album   $B", C::Text},
    {"LabDes", P::Caption, 504, "Description", C::Text},
    {"LabGenre", P::Caption, 507, "Genre   $G", C::Text},
    {"LabYear", P::Caption, 508, "Year    $Y", C::Text},
    {"chkAdv", P::Caption, 510, "Advanced (use parameters $A, $T ...)", C::Text},
    {"LabName", P::Caption, 511, "New name", C::Text},
    {"LabPath", P::Caption, 513, "Path", C::Text},
    {"FraName", P::Caption, 530, "Output filenames", C::Framed},
    {"OptStdName", P::Caption, 535, "Maintain filename", C::Text},
    {"OptParName", P::Caption, 536, "Filename from rules", C::Text},
    {"labPar(1)", P::Caption, 0, "", C::Copy, "LabGenre"},
    {"labPar(2)", P::Caption, 0, "", C::Copy, "LabYear"},
    {"labPar(3)", P::Caption, 0, "", C::Copy, "LabAut"},
    {"labPar(4)", P::Caption, 0, "", C::Copy, "LabAlb"},
    {"labPar(5)", P::Caption, 506, "Track#  $K", C::Text},
    {"labPar(6)", P::Caption, 0, "", C::CopyFirst10, "LabTit"},
    {"chkCreate", P::Caption, 512, "Create Tag from filenames", C::Text},
    {"LabMove", P::Caption, 537, "change order", C::Text},
    {"LabSep", P::Caption, 538, "delimiter", C::Text},
    {"cmdSave", P::Caption, 374, "&Save", C::Text},
    {"cmdSaveAll", P::Caption, 389, "&Apply All", C::Text},
    {"FraConv", P::Caption, 509, "Tag Information", C::Framed},
    {"CmdCancel", P::Caption, 104, "&Cancel", C::Text},
    {"cmdAbort", P::Caption, 106, "&Quit", C::Text},
    {"cmdReload", P::Caption, 520, "&Reload from file", C::Text},
    {"LabConst", P::Caption, 20605, "For All Files", C::Text},
    {"cmdRemove", P::Caption, 20606, "Remove Tag", C::Text},
    {"labTrack", P::Caption, 211, "Track", C::Text},
    {"LabAlbArt", P::Caption, 20840, "Album artist", C::Text},
    {"LabComp", P::Caption, 20841, "Composer", C::Text},
    {"LabDisc", P::Caption, 20842, "Disc", C::Text},
    {"LabCaseName", P::Caption, 20836, "Name case", C::Text},
    {"LabCaseTag", P::Caption, 20837, "Tag case", C::Text},
    {"cmdPictures", P::Caption, 20893, "&Pictures...", C::Text},
};

// chkPar(1) carries the one message for all six chkPar controls and must stay ahead of the five
// that copy it. Control names may recur from the caption list of the same window: cmdSave has its
// caption there and its tip here, and the two are applied as separate properties.
const std::vector<TextEntry> frmTagInfoTips = {
    {"cmdAbort", P::ToolTip, 10401, "Cancel & Quit multiple editing", C::Framed},
    {"CmdCancel", P::ToolTip, 10402, "Cancel editing", C::Framed},
    {"cmdSave", P::ToolTip, 10403, "Save changes", C::Framed},
    {"cmdReload", P::ToolTip, 10404, "Reload tag from file", C::Framed},
    {"cmdSaveAll", P::ToolTip, 10405, "Apply changes to all selected files", C::Framed},
    {"chkPar(1)", P::ToolTip, 10406, "Select to use this info", C::Framed},
    {"chkPar(2)", P::ToolTip, 0, "", C::Copy, "chkPar(1)"},
    {"chkPar(3)", P::ToolTip, 0, "", C::Copy, "chkPar(1)"},
    {"chkPar(4)", P::ToolTip, 0, "", C::Copy, "chkPar(1)"},
    {"chkPar(5)", P::ToolTip, 0, "", C::Copy, "chkPar(1)"},
    {"chkPar(6)", P::ToolTip, 0, "", C::Copy, "chkPar(1)"},
    {"chkCreate", P::ToolTip, 10407, "Create Tag info from file name", C::Framed},
    {"chkAdv", P::ToolTip, 10408, "Compose using Parameters", C::Framed},
    {"txtAdv", P::ToolTip, 10409, "meta-string with Parameters ($A $T ..)", C::Framed},
    {"txtSep", P::ToolTip, 10410, "Delimiter / split separator", C::Framed},
    {"OptParName", P::ToolTip, 10412, "New file name from Tag info", C::Framed},
    {"OptStdName", P::ToolTip, 10413, "Mantain file name", C::Framed},
};

// No entry here copies another, so their order has no effect on the result. Message 104 is shared
// with the Cancel captions of several other windows; a new wording in the catalogue changes them
// all together.
const std::vector<TextEntry> frmNameTexts = {
    {"", P::Caption, 651, "File Numbering & Renaming", C::DialogCaption},
    {"CmdCancel", P::Caption, 104, "&Cancel", C::Text},
    {"OptNum", P::Caption, 653, "Incremental number only", C::Text},
    {"OptNoNum", P::Caption, 657, "Remove numbers", C::Text},
    {"OptStr", P::Caption, 654, "Prefix with this string", C::Text},
    {"LabN", P::Caption, 655, "N) + FILENAME", C::Text},
    {"LabS", P::Caption, 656, "String + N) + FILENAME", C::Text},
    {"chkRemove", P::Caption, 658, "Remove this prefix from filename", C::Text},
    {"chkFilNam", P::Caption, 652, "Set File Names", C::Text},
    {"chkTrkNum", P::Caption, 659, "Set Track Numbers", C::Text},
};

// The order names use the same message numbers as the mnuOrd entries of the main window, so one
// translation serves both. Keep the English defaults equal in both places: a default is shown
// whenever the catalogue has no entry, and the two windows would then differ. Message 318 is the
// title here and the tip of cmdSort in the main window.
const std::vector<TextEntry> frmSortTexts = {
    {"", P::Caption, 318, "Order List", C::DialogCaption},
    {"CmdCancel", P::Caption, 104, "&Cancel", C::Text},
    {"Frame1", P::Caption, 910, "Sort", C::Text},
    {"OptAut", P::Caption, 915, "by Author", C::Text},
    {"OptFree", P::Caption, 909, "Free Disposition", C::Text},
    {"optName", P::Caption, 912, "by Name", C::Text},
    {"OptSize", P::Caption, 913, "by Size", C::Text},
    {"OptDate", P::Caption, 914, "by Date", C::Text},
    {"OptTrk", P::Caption, 929, "by Track", C::Text},
    {"OptTit", P::Caption, 908, "by Title", C::Text},
    {"OptComm", P::Caption, 916, "by Comment", C::Text},
    {"OptAlbum", P::Caption, 917, "by Album", C::Text},
    {"OptGenre", P::Caption, 918, "by Genre", C::Text},
    {"OptYear", P::Caption, 919, "by Year", C::Text},
};

// The title is the program name alone and needs no message. The field names use the plain messages
// from 551 on, shared with the file search, and not those from 501 on, whose texts end in
// parameters such as $T. The doubled "&&" in chkBit is Qt's way to show one ampersand; a single
// one would mark an access key.
const std::vector<TextEntry> frmExpTexts = {
    {"", P::Caption, 0, "", C::ProgramName},
    {"Label1", P::Caption, 10208, "Export ID3Tag Info to CSV", C::Text},
    {"chkSubDirs", P::Caption, 10210, "Scan Subdirectories", C::Text},
    {"CmdCancel", P::Caption, 104, "&Cancel", C::Text},
    {"Frame1", P::Caption, 10211, "Select required information", C::LeadingBlank},
    {"chkPath", P::Caption, 302, "Folder", C::Text},
    {"chkTitle", P::Caption, 551, "Title", C::Text},
    {"chkArtist", P::Caption, 552, "Artist", C::Text},
    {"chkAlbum", P::Caption, 555, "Album", C::Text},
    {"chkComm", P::Caption, 554, "Description", C::Text},
    {"chkGenre", P::Caption, 557, "Genre", C::Text},
    {"chkYear", P::Caption, 558, "Year", C::Text},
    {"chkTrack", P::Caption, 211, "Track", C::Text},
    {"chkLen", P::Caption, 10212, "File Lenght", C::Text},
    {"chkBit", P::Caption, 10213, "Bitrate && Frequency", C::Text},
    {"chkDuration", P::Caption, 10214, "Duration", C::Text},
};

// Message 451 is used twice: plain as the window title and with "&" in front on cmdSearch, which
// is why the mark is added by the compose kind and not stored in the text. Header entries must
// name their column. FileSize is column 2 here, after FilePath, but column 1 in the main window's
// list, so the numbers cannot be carried over from one window to the other.
const std::vector<TextEntry> frmFileSearchTexts = {
    {"", P::Caption, 451, "Search", C::Text},
    {"cmdGo", P::Caption, 302, "Folder", C::Text},
    {"LabTit", P::Caption, 551, "Title", C::Text},
    {"LabAut", P::Caption, 552, "Artist", C::Text},
    {"LabCop", P::Caption, 553, "Copyright", C::Text},
    {"LabAlb", P::Caption, 555, "Album", C::Text},
    {"LabDes", P::Caption, 554, "Description", C::Text},
    {"LabGenre", P::Caption, 557, "Genre", C::Text},
    {"LabYear", P::Caption, 558, "Year", C::Text},
    {"cmdBrowse", P::Caption, 301, "&Browse", C::Text},
    {"cmdSearch", P::Caption, 451, "Search", C::AccessKey},
    {"lblSearchFor", P::Caption, 452, "Files Named:", C::Text},
    {"lblLookIn", P::Caption, 453, "Look In:", C::Text},
    {"chkSubDirs", P::Caption, 454, "Search In Subdirectories", C::Text},
    {"chkTag", P::Caption, 455, "Only files whose Tag contains :", C::Text},
    {"chkAll", P::Caption, 115, "All/None", C::Text},
    {"listFiles", P::Header, 191, "Filename", C::Text, "", 0},
    {"listFiles", P::Header, 192, "FilePath", C::Text, "", 1},
    {"listFiles", P::Header, 193, "FileSize", C::Text, "", 2},
    {"listFiles", P::Header, 194, "Last Updated", C::Text, "", 3},
    {"listFiles", P::Header, 195, "Created", C::Text, "", 4},
    {"mnuTag", P::Caption, 832, "Edit ID3 Tag and Filename", C::Text},
    {"mnuExpl", P::Caption, 810, "Explore", C::AccessKey},
    {"mnuDir", P::Caption, 196, "Goto Folder", C::AccessKey},
};

// There is no entry with an empty control name, so the window's own title is not set from this
// list.
const std::vector<TextEntry> frmStopTexts = {
    {"cmdStop", P::Caption, 106, "&Quit", C::Text},
};

// cmdAbort reads "&Cancel" here but "&Quit" in frmTagInfo. That works because a list is found by
// its window first, so a control name has to be unique only within its window.
const std::vector<TextEntry> TechRenTexts = {
    {"cmdAbort", P::Caption, 104, "&Cancel", C::Text},
};

// LabInt shows an address from the program state, so it has number 0 and no English default.
// LabVers stores only the word; the version is added when the text is composed and stays out of
// the translations.
const std::vector<TextEntry> TechCreTexts = {
    {"", P::Caption, 1901, "About", C::AboutCaption},
    {"LabVers", P::Caption, 903, "Version", C::WithVersion},
    {"LabHome", P::Caption, 17, "Visit the Home Page", C::Text},
    {"LabInt", P::Caption, 0, "", C::HomePage},
    {"Cmdok", P::Caption, 602, "&Exit", C::Text},
    {"LabAud", P::Caption, 61,
     "Want to reduce your MP3 files to 50% size at same quality? Convert them to WMA with Brambleshore", C::Text},
    {"LabMid", P::Caption, 62, "Need a powerful and simple Jukebox and Playlister ? Try Quandervox now!", C::Text},
    {"LabMid2", P::Caption, 63, "It's also a powerful MIDI tool !", C::Text},
};

// "&Apply" brings its own access mark and so uses the plain kind. With AccessKey it would become
// "&&Apply", which Qt shows as an ordinary ampersand without a shortcut.
const std::vector<TextEntry> frmPlanPreviewTexts = {
    {"", P::Caption, 20820, "Preview of the changes", C::DialogCaption},
    {"chkPreview", P::Caption, 20826, "Show this preview before changes are applied", C::Text},
    {"cmdApply", P::Caption, 20825, "&Apply", C::Text},
    {"CmdCancel", P::Caption, 104, "&Cancel", C::Text},
};

// The same control has its caption in TechCreTexts: the address there, this tip with the program
// name here.
const std::vector<TextEntry> TechCreTips = {
    {"LabInt", P::ToolTip, 10901, "Web Site", C::SiteTip},
};

// Returns a view, not a copy. It stays valid for the whole run because the lists are constants at
// namespace level that are never resized.
std::span<const TextEntry> entriesOf(const QHash<QString, const std::vector<TextEntry>*>& table, const QString& window)
{
    // value() gives a null pointer for a name that is not in the table; that becomes an empty
    // span, so callers can loop without a check.
    const auto* entries = table.value(window);
    return entries ? std::span<const TextEntry>(*entries) : std::span<const TextEntry>();
}
} // namespace

// The name must match exactly, including case: "frmMain" finds its list, "frmmain" gives an empty
// one. A new window needs its list above and a line in this table.
std::span<const TextEntry> windowTexts(const QString& window)
{
    // Built at the first call and kept. It holds only the addresses of the lists, so this must not
    // be called while static objects of other source files are being set up, when the lists may
    // not be built yet.
    static const QHash<QString, const std::vector<TextEntry>*> table = {
        {QStringLiteral("frmMain"), &frmMainTexts},         {QStringLiteral("frmTagInfo"), &frmTagInfoTexts},
        {QStringLiteral("frmName"), &frmNameTexts},         {QStringLiteral("frmSort"), &frmSortTexts},
        {QStringLiteral("frmExp"), &frmExpTexts},           {QStringLiteral("frmFileSearch"), &frmFileSearchTexts},
        {QStringLiteral("frmStop"), &frmStopTexts},         {QStringLiteral("TechRen"), &TechRenTexts},
        {QStringLiteral("TechCre"), &TechCreTexts},         {QStringLiteral("frmPlanPreview"), &frmPlanPreviewTexts},
    };
    return entriesOf(table, window);
}

// Works like windowTexts on a shorter table. A window with captions but no tips, such as frmSort,
// gets an empty span.
std::span<const TextEntry> windowTooltips(const QString& window)
{
    static const QHash<QString, const std::vector<TextEntry>*> table = {
        {QStringLiteral("frmMain"), &frmMainTips},
        {QStringLiteral("frmTagInfo"), &frmTagInfoTips},
        {QStringLiteral("TechCre"), &TechCreTips},
    };
    return entriesOf(table, window);
}

// Looks the message up first, then the compose kind decides what goes around it. The kinds without
// a message ignore the looked-up text, and `copied` matters only to the two copy kinds.
QString composedText(const TextEntry& entry, const QString& copied)
{
    // Written here once for the four kinds that use it, and not taken from the catalogue, so it is
    // the same in every language.
    const QString name = QStringLiteral("Vardel");
    // Number 0 means no message and skips the lookup. The default is decoded as UTF-8, so accented
    // letters in it need that encoding.
    const QString text = entry.number != 0 ? Get_Message(entry.number, QString::fromUtf8(entry.english)) : QString();
    switch (entry.compose) {
    case Compose::Text: return text;
    case Compose::AccessKey: return u'&' + text;
    case Compose::Framed: return u' ' + text + u' ';
    case Compose::LeadingBlank: return u' ' + text;
    case Compose::DialogCaption: return u' ' + name + QStringLiteral(" - ") + text;
    case Compose::AboutCaption: return u' ' + text + u' ' + name;
    case Compose::WithVersion: return text + u' ' + programVersion();
    case Compose::SiteTip: return u' ' + name + QStringLiteral("   ") + text + u' ';
    case Compose::ProgramName: return u' ' + name;
    // Read at each call and empty until the program state has been given an address, so that has
    // to happen before the texts are applied.
    case Compose::HomePage: return programState().HomePage;
    // The source is not looked up here; a caller that leaves `copied` out gets an empty string.
    case Compose::Copy: return copied;
    // A value shorter than ten characters comes back whole.
    case Compose::CopyFirst10: return copied.left(10);
    }
    // Each kind returns inside the switch, so this is reached only by a value outside the enum.
    // Leaving out a default case lets the compiler warn when a new kind has no branch.
    return text;
}
