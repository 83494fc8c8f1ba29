// Every window's captions, headers, menu entries and tooltips in English, in Italian and
// without a catalogue: each entry of the interface text table is applied as composed,
// none is empty and none is cut off at the window's design size.
#include "common/interface_text_table.h"
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/ui/interface_texts.h"
#include "edit/ui/numbering_dialog.h"
#include "edit/ui/stop_window.h"
#include "edit/ui/plan_preview.h"
#include "edit/ui/tag_rename_dialog.h"
#include "export/ui/export_window.h"
#include "order/ui/sort_dialog.h"
#include "search/ui/search_window.h"
#include "shell/ui/about_box.h"
#include "support/main_window_harness.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Chooses both how actualValue() reads a control and whether its text is measured. Caption covers
// window titles, group box titles, buttons, labels and menu actions; Header needs a tree widget
// and the row's column; Tip is compared and checked for emptiness but not for fit.
enum class Prop { Caption, Tip, Header };

// The table as the program must apply it. `prefix` and `suffix` go around the fetched
// text; entries without a message are `prefix` alone, or a copy of `copyOf` (cut to
// `left` characters when that is set).
struct Expected {
    // Object name of the window, equal to WindowUnderTest::name for windows that are built. Names
    // of controls repeat between windows, so a row is identified by window, control, prop and, for
    // headers, column.
    const char* window;
    const char* control; // "" is the window itself
    Prop prop;
    // 0 means there is no message to fetch: the row is then a copy when copyOf is set, otherwise
    // the prefix alone.
    int number;
    // Handed to the fetch function as the default, and used as the expected text itself in the run
    // without a catalogue.
    const char* english;
    // The defaults from here on let a row stop after its last meaningful value. Blanks inside
    // prefix and suffix count, because the comparison is exact.
    const char* prefix = "";
    const char* suffix = "";
    // Control in the same window whose text for the same prop is repeated. A non-empty name takes
    // precedence over number, prefix and suffix.
    const char* copyOf = "";
    // Negative keeps the whole copied text. For labPar(6) it is 10, which is exactly the length of
    // the English "Title   $T": five letters, three blanks and the two-character token.
    int left = -1;
    // Zero-based header column, read for Header rows; rows of the other kinds leave it at 0.
    int column = 0;
};

// Markers for values known only at run time. fixedText() recognises them by address, so a row must
// name the constant; a literal with the same characters need not have the same address and could
// be taken as plain text.
const char* const Version = "\x01version";
const char* const HomePage = "\x01home";

// clang-format off
const QList<Expected> table = {
    {"frmMain", "mnuTag", Prop::Caption, 832, "Edit ID3 Tag and Filename"},
    {"frmMain", "mnuMove", Prop::Caption, 831, "Move", "&"},
    {"frmMain", "mnuSave", Prop::Caption, 823, "Save as", "&"},
    {"frmMain", "SFDelete", Prop::Caption, 820, "&Delete"},
    {"frmMain", "SFRename", Prop::Caption, 811, "Rename"},
    {"frmMain", "mnuPlay", Prop::Caption, 701, "Play/Pause"},
    {"frmMain", "mnuStop", Prop::Caption, 702, "Stop"},
    {"frmMain", "mnuDirOpen", Prop::Caption, 809, "Show"},
    {"frmMain", "mnuDirExpl", Prop::Caption, 810, "Explore", "&"},
    {"frmMain", "mnuExpl", Prop::Caption, 0, "", "", "", "mnuDirExpl"},
    {"frmMain", "mnuOrder", Prop::Caption, 910, "Sort"},
    {"frmMain", "mnuOrdFree", Prop::Caption, 909, "Free Disposition"},
    {"frmMain", "mnuOrdExt", Prop::Caption, 911, "by Extension"},
    {"frmMain", "mnuOrdName", Prop::Caption, 912, "by Name"},
    {"frmMain", "mnuOrdSize", Prop::Caption, 913, "by Size"},
    {"frmMain", "mnuOrdDate", Prop::Caption, 914, "by Date"},
    {"frmMain", "mnuOrdTrk", Prop::Caption, 929, "by Track"},
    {"frmMain", "mnuOrdTitle", Prop::Caption, 908, "by Title"},
    {"frmMain", "mnuOrdAuthor", Prop::Caption, 915, "by Author"},
    {"frmMain", "mnuOrdComm", Prop::Caption, 916, "by Comment"},
    {"frmMain", "mnuOrdAlbum", Prop::Caption, 917, "by Album"},
    {"frmMain", "mnuOrdGenre", Prop::Caption, 918, "by Genre"},
    {"frmMain", "mnuOrdYear", Prop::Caption, 919, "by Year"},
    {"frmMain", "chkAll", Prop::Caption, 115, "All/None"},
    {"frmMain", "LabMusic", Prop::Caption, 110, "Loading music file ..."},
    {"frmMain", "cmdSearch", Prop::Tip, 450, "Advanced File Search", " ", " "},
    {"frmMain", "CmdPlay", Prop::Tip, 10204, "Play", " ", " "},
    {"frmMain", "cmdDir", Prop::Tip, 810, "Explore", " ", " "},
    {"frmMain", "CboURL", Prop::Tip, 10101, "Current Path of files", " ", " "},
    {"frmMain", "cmdHelp", Prop::Tip, 350, "Help", " ", " "},
    {"frmMain", "cmdUp", Prop::Tip, 10130, "Up one level", " ", " "},
    {"frmMain", "cmdAbout", Prop::Tip, 10112, "Information", " ", " "},
    {"frmMain", "cmdClear", Prop::Tip, 10119, "Clear path box", " ", " "},
    {"frmMain", "cmdRefr", Prop::Tip, 10203, "Refresh", " ", " "},
    {"frmMain", "cmdExp", Prop::Tip, 10208, "Export ID3Tag Info to CSV", " ", " "},
    {"frmMain", "cmdTag", Prop::Tip, 315, "Tag & Rename", " ", " "},
    {"frmMain", "cmdTagSmall", Prop::Tip, 0, "", "", "", "cmdTag"},
    {"frmMain", "cmdNumera", Prop::Tip, 317, "Sequence Rename", " ", " "},
    {"frmMain", "cmdSort", Prop::Tip, 318, "Order List", " ", " "},
    {"frmMain", "LabMid", Prop::Tip, 10140, "Jukebox, Playlist editor, MIDI tool", " ", " "},
    {"frmMain", "LabAud", Prop::Tip, 10141, "Squeeze to WMA, decode to Wave", " ", " "},
    {"frmMain", "ImageMid", Prop::Tip, 0, "", "", "", "LabMid"},
    {"frmMain", "ImageAud", Prop::Tip, 0, "", "", "", "LabAud"},
    {"frmMain", "cmdMoveTop", Prop::Tip, 141, "Move Top", " ", " "},
    {"frmMain", "cmdMoveBottom", Prop::Tip, 142, "Move Bottom", " ", " "},
    {"frmMain", "cmdMoveUp", Prop::Tip, 143, "Move Up", " ", " "},
    {"frmMain", "cmdMoveDown", Prop::Tip, 144, "Move Down", " ", " "},

    {"frmTagInfo", "", Prop::Caption, 531, "Edit Tag & Filename", " Vardel - "},
    {"frmTagInfo", "LabTit", Prop::Caption, 501, "Title   $T"},
    {"frmTagInfo", "LabAut", Prop::Caption, 502, "Artist  $A"},
    {"frmTagInfo", "LabCop", Prop::Caption, 503, "Copyright"},
    {"frmTagInfo", "LabAlb", Prop::Caption, 505, "Album   $B"},
    {"frmTagInfo", "LabDes", Prop::Caption, 504, "Description"},
    {"frmTagInfo", "LabGenre", Prop::Caption, 507, "Genre   $G"},
    {"frmTagInfo", "LabYear", Prop::Caption, 508, "Year    $Y"},
    {"frmTagInfo", "chkAdv", Prop::Caption, 510, "Advanced (use parameters $A, $T ...)"},
    {"frmTagInfo", "LabName", Prop::Caption, 511, "New name"},
    {"frmTagInfo", "LabPath", Prop::Caption, 513, "Path"},
    {"frmTagInfo", "FraName", Prop::Caption, 530, "Output filenames", " ", " "},
    {"frmTagInfo", "OptStdName", Prop::Caption, 535, "Maintain filename"},
    {"frmTagInfo", "OptParName", Prop::Caption, 536, "Filename from rules"},
    {"frmTagInfo", "labPar(1)", Prop::Caption, 0, "", "", "", "LabGenre"},
    {"frmTagInfo", "labPar(2)", Prop::Caption, 0, "", "", "", "LabYear"},
    {"frmTagInfo", "labPar(3)", Prop::Caption, 0, "", "", "", "LabAut"},
    {"frmTagInfo", "labPar(4)", Prop::Caption, 0, "", "", "", "LabAlb"},
    {"frmTagInfo", "labPar(5)", Prop::Caption, 506, "Track#  $K"},
    {"frmTagInfo", "labPar(6)", Prop::Caption, 0, "", "", "", "LabTit", 10},
    {"frmTagInfo", "chkCreate", Prop::Caption, 512, "Create Tag from filenames"},
    {"frmTagInfo", "LabMove", Prop::Caption, 537, "change order"},
    {"frmTagInfo", "LabSep", Prop::Caption, 538, "delimiter"},
    {"frmTagInfo", "cmdSave", Prop::Caption, 374, "&Save"},
    {"frmTagInfo", "cmdSaveAll", Prop::Caption, 389, "&Apply All"},
    {"frmTagInfo", "FraConv", Prop::Caption, 509, "Tag Information", " ", " "},
    {"frmTagInfo", "CmdCancel", Prop::Caption, 104, "&Cancel"},
    {"frmTagInfo", "cmdAbort", Prop::Caption, 106, "&Quit"},
    {"frmTagInfo", "cmdReload", Prop::Caption, 520, "&Reload from file"},
    {"frmTagInfo", "LabAlbArt", Prop::Caption, 20840, "Album artist"},
    {"frmTagInfo", "LabComp", Prop::Caption, 20841, "Composer"},
    {"frmTagInfo", "LabDisc", Prop::Caption, 20842, "Disc"},
    {"frmTagInfo", "LabCaseName", Prop::Caption, 20836, "Name case"},
    {"frmTagInfo", "LabCaseTag", Prop::Caption, 20837, "Tag case"},
    {"frmTagInfo", "cmdAbort", Prop::Tip, 10401, "Cancel & Quit multiple editing", " ", " "},
    {"frmTagInfo", "CmdCancel", Prop::Tip, 10402, "Cancel editing", " ", " "},
    {"frmTagInfo", "cmdSave", Prop::Tip, 10403, "Save changes", " ", " "},
    {"frmTagInfo", "cmdReload", Prop::Tip, 10404, "Reload tag from file", " ", " "},
    {"frmTagInfo", "cmdSaveAll", Prop::Tip, 10405, "Apply changes to all selected files", " ", " "},
    {"frmTagInfo", "chkPar(1)", Prop::Tip, 10406, "Select to use this info", " ", " "},
    {"frmTagInfo", "chkPar(2)", Prop::Tip, 0, "", "", "", "chkPar(1)"},
    {"frmTagInfo", "chkPar(3)", Prop::Tip, 0, "", "", "", "chkPar(1)"},
    {"frmTagInfo", "chkPar(4)", Prop::Tip, 0, "", "", "", "chkPar(1)"},
    {"frmTagInfo", "chkPar(5)", Prop::Tip, 0, "", "", "", "chkPar(1)"},
    {"frmTagInfo", "chkPar(6)", Prop::Tip, 0, "", "", "", "chkPar(1)"},
    {"frmTagInfo", "chkCreate", Prop::Tip, 10407, "Create Tag info from file name", " ", " "},
    {"frmTagInfo", "chkAdv", Prop::Tip, 10408, "Compose using Parameters", " ", " "},
    {"frmTagInfo", "txtAdv", Prop::Tip, 10409, "meta-string with Parameters ($A $T ..)", " ", " "},
    {"frmTagInfo", "txtSep", Prop::Tip, 10410, "Delimiter / split separator", " ", " "},
    {"frmTagInfo", "OptParName", Prop::Tip, 10412, "New file name from Tag info", " ", " "},
    {"frmTagInfo", "OptStdName", Prop::Tip, 10413, "Mantain file name", " ", " "},

    {"frmName", "", Prop::Caption, 651, "File Numbering & Renaming", " Vardel - "},
    {"frmName", "CmdCancel", Prop::Caption, 104, "&Cancel"},
    {"frmName", "OptNum", Prop::Caption, 653, "Incremental number only"},
    {"frmName", "OptNoNum", Prop::Caption, 657, "Remove numbers"},
    {"frmName", "OptStr", Prop::Caption, 654, "Prefix with this string"},
    {"frmName", "LabN", Prop::Caption, 655, "N) + FILENAME"},
    {"frmName", "LabS", Prop::Caption, 656, "String + N) + FILENAME"},
    {"frmName", "chkRemove", Prop::Caption, 658, "Remove this prefix from filename"},
    {"frmName", "chkFilNam", Prop::Caption, 652, "Set File Names"},
    {"frmName", "chkTrkNum", Prop::Caption, 659, "Set Track Numbers"},

    {"frmSort", "", Prop::Caption, 318, "Order List", " Vardel - "},
    {"frmSort", "CmdCancel", Prop::Caption, 104, "&Cancel"},
    {"frmSort", "Frame1", Prop::Caption, 910, "Sort"},
    {"frmSort", "OptAut", Prop::Caption, 915, "by Author"},
    {"frmSort", "OptFree", Prop::Caption, 909, "Free Disposition"},
    {"frmSort", "optName", Prop::Caption, 912, "by Name"},
    {"frmSort", "OptSize", Prop::Caption, 913, "by Size"},
    {"frmSort", "OptDate", Prop::Caption, 914, "by Date"},
    {"frmSort", "OptTrk", Prop::Caption, 929, "by Track"},
    {"frmSort", "OptTit", Prop::Caption, 908, "by Title"},
    {"frmSort", "OptComm", Prop::Caption, 916, "by Comment"},
    {"frmSort", "OptAlbum", Prop::Caption, 917, "by Album"},
    {"frmSort", "OptGenre", Prop::Caption, 918, "by Genre"},
    {"frmSort", "OptYear", Prop::Caption, 919, "by Year"},

    {"frmExp", "", Prop::Caption, 0, "", " Vardel"},
    {"frmExp", "Label1", Prop::Caption, 10208, "Export ID3Tag Info to CSV"},
    {"frmExp", "chkSubDirs", Prop::Caption, 10210, "Scan Subdirectories"},
    {"frmExp", "CmdCancel", Prop::Caption, 104, "&Cancel"},
    {"frmExp", "Frame1", Prop::Caption, 10211, "Select required information", " "},
    {"frmExp", "chkPath", Prop::Caption, 302, "Folder"},
    {"frmExp", "chkTitle", Prop::Caption, 551, "Title"},
    {"frmExp", "chkArtist", Prop::Caption, 552, "Artist"},
    {"frmExp", "chkAlbum", Prop::Caption, 555, "Album"},
    {"frmExp", "chkComm", Prop::Caption, 554, "Description"},
    {"frmExp", "chkGenre", Prop::Caption, 557, "Genre"},
    {"frmExp", "chkYear", Prop::Caption, 558, "Year"},
    {"frmExp", "chkTrack", Prop::Caption, 211, "Track"},
    {"frmExp", "chkLen", Prop::Caption, 10212, "File Lenght"},
    {"frmExp", "chkBit", Prop::Caption, 10213, "Bitrate && Frequency"},
    {"frmExp", "chkDuration", Prop::Caption, 10214, "Duration"},

    {"frmFileSearch", "", Prop::Caption, 451, "Search"},
    {"frmFileSearch", "cmdGo", Prop::Caption, 302, "Folder"},
    {"frmFileSearch", "LabTit", Prop::Caption, 551, "Title"},
    {"frmFileSearch", "LabAut", Prop::Caption, 552, "Artist"},
    {"frmFileSearch", "LabCop", Prop::Caption, 553, "Copyright"},
    {"frmFileSearch", "LabAlb", Prop::Caption, 555, "Album"},
    {"frmFileSearch", "LabDes", Prop::Caption, 554, "Description"},
    {"frmFileSearch", "LabGenre", Prop::Caption, 557, "Genre"},
    {"frmFileSearch", "LabYear", Prop::Caption, 558, "Year"},
    {"frmFileSearch", "cmdBrowse", Prop::Caption, 301, "&Browse"},
    {"frmFileSearch", "cmdSearch", Prop::Caption, 451, "Search", "&"},
    {"frmFileSearch", "lblSearchFor", Prop::Caption, 452, "Files Named:"},
    {"frmFileSearch", "lblLookIn", Prop::Caption, 453, "Look In:"},
    {"frmFileSearch", "chkSubDirs", Prop::Caption, 454, "Search In Subdirectories"},
    {"frmFileSearch", "chkTag", Prop::Caption, 455, "Only files whose Tag contains :"},
    {"frmFileSearch", "chkAll", Prop::Caption, 115, "All/None"},
    {"frmFileSearch", "listFiles", Prop::Header, 191, "Filename", "", "", "", -1, 0},
    {"frmFileSearch", "listFiles", Prop::Header, 192, "FilePath", "", "", "", -1, 1},
    {"frmFileSearch", "listFiles", Prop::Header, 193, "FileSize", "", "", "", -1, 2},
    {"frmFileSearch", "listFiles", Prop::Header, 194, "Last Updated", "", "", "", -1, 3},
    {"frmFileSearch", "listFiles", Prop::Header, 195, "Created", "", "", "", -1, 4},
    {"frmFileSearch", "mnuTag", Prop::Caption, 832, "Edit ID3 Tag and Filename"},
    {"frmFileSearch", "mnuExpl", Prop::Caption, 810, "Explore", "&"},
    {"frmFileSearch", "mnuDir", Prop::Caption, 196, "Goto Folder", "&"},

    {"frmStop", "cmdStop", Prop::Caption, 106, "&Quit"},

    {"TechRen", "cmdAbort", Prop::Caption, 104, "&Cancel"},

    {"TechCre", "", Prop::Caption, 1901, "About", " ", " Vardel"},
    {"TechCre", "LabVers", Prop::Caption, 903, "Version", "", Version},
    {"TechCre", "LabHome", Prop::Caption, 17, "Visit the Home Page"},
    {"TechCre", "LabInt", Prop::Caption, 0, "", HomePage},
    {"TechCre", "Cmdok", Prop::Caption, 602, "&Exit"},
    {"TechCre", "LabAud", Prop::Caption, 61, "Want to reduce your MP3 files to 50% size at same quality? Convert them to WMA with Brambleshore"},
    {"TechCre", "LabMid", Prop::Caption, 62, "Need a powerful and simple Jukebox and Playlister ? Try Quandervox now!"},
    {"TechCre", "LabMid2", Prop::Caption, 63, "It's also a powerful MIDI tool !"},
    {"TechCre", "LabInt", Prop::Tip, 10901, "Web Site", " Vardel   ", " "},
    {"frmPlanPreview", "", Prop::Caption, 20820, "Preview of the changes", " Vardel - "},
    {"frmPlanPreview", "chkPreview", Prop::Caption, 20826, "Show this preview before changes are applied"},
    {"frmPlanPreview", "cmdApply", Prop::Caption, 20825, "&Apply"},
    {"frmPlanPreview", "CmdCancel", Prop::Caption, 104, "&Cancel"},
};
// clang-format on

// The windows built by this test, each as the program builds it. A window that joins
// the program gets its row here; its entries are in the table above.
struct WindowUnderTest {
    // Must match both the window's objectName and the window column of the table; the test fails
    // if either has no match.
    const char* name;
    // The main window passed in becomes the parent of the new window. The caller owns the result
    // and destroys it before the next row is built, while the parent is still alive.
    std::function<std::unique_ptr<QWidget>(frmMain&)> make; // empty: the main window itself
};

// Table names that are missing here are not reached by the loop over built windows. Such a name
// belongs in notBuiltYet, so that its entries are still compared.
const QList<WindowUnderTest> windows = {
    {"frmMain", {}},
    {"frmTagInfo", [](frmMain& m) { return std::make_unique<frmTagInfo>(m.platform, frmTagInfo::Setup{}, &m); }},
    {"frmSort", [](frmMain& m) { return std::make_unique<frmSort>(QStringLiteral("A"), &m); }},
    {"frmExp", [](frmMain& m) { return std::make_unique<frmExp>(&m); }},
    {"frmFileSearch", [](frmMain& m) { return std::make_unique<frmFileSearch>(m.platform, QDir::homePath(), &m); }},
    {"frmStop", [](frmMain& m) { return std::make_unique<frmStop>(&m); }},
    {"frmName", [](frmMain& m) { return std::make_unique<frmName>(&m); }},
    {"TechCre", [](frmMain& m) { return std::make_unique<TechCre>(*m.platform.shell, *m.platform.dialogs, QPixmap(), &m); }},
    {"frmPlanPreview", [](frmMain& m) {
         // Static, so the plan outlives this call and a reference to it stays valid for as long as
         // the window exists.
         static const RunPlan plan;
         return std::make_unique<frmPlanPreview>(plan, &m);
     }},
};

// Windows of the table that the program does not build yet: their entries are checked
// against the program's table only.
const QStringList notBuiltYet = {QStringLiteral("TechRen")};

// Turns a prefix or suffix into the text to expect, replacing the two markers by their run-time
// values.
QString fixedText(const char* text)
{
    // This compares pointers, not characters. The blank is part of the value because the LabVers
    // row has none of its own: with version parts 1, 2 and 3 the suffix is " 1.2.3" and the
    // English label reads "Version 1.2.3".
    if (text == Version)
        return u' ' + QStringLiteral("%1.%2.%3").arg(VARDEL_VERSION_MAJOR).arg(VARDEL_VERSION_MINOR).arg(VARDEL_VERSION_PATCH);
    // Read at the time of the call, so the expectation follows the program state as it is when the
    // row is checked.
    if (text == HomePage)
        return programState().HomePage;
    // An empty literal ends here and gives an empty string, which is why rows can leave prefix and
    // suffix out.
    return QString::fromUtf8(text);
}

// What the entry must show. `fetch` gives the text of a number (the catalogue, or the
// built-in default when there is no catalogue).
QString expectedValue(const Expected& e, const std::function<QString(int, const QString&)>& fetch)
{
    // Copies must be handled before the test for number 0, since copy rows have number 0 too and
    // would otherwise be expected to show their empty prefix.
    if (*e.copyOf) {
        // Window and prop must match as well as the name: LabGenre is "Genre   $G" in frmTagInfo
        // but "Genre" in frmFileSearch. The first match wins.
        for (const Expected& source : table)
            if (QByteArray(source.window) == e.window && QByteArray(source.control) == e.copyOf && source.prop == e.prop) {
                // Composes the source in full, so the copy includes its prefix and suffix: mnuExpl
                // copies mnuDirExpl and expects "&Explore" in English. Rows that copied each other
                // in a circle would recurse without end.
                const QString value = expectedValue(source, fetch);
                // The cut is made after composing and after translation, so a longer translated
                // label is still cut to the same number of characters.
                return e.left >= 0 ? value.left(e.left) : value;
            }
        // A misspelt copyOf shows up as a mismatch with this marker in the fault list instead of
        // being taken for an empty text.
        return QStringLiteral("<no source>");
    }
    // The suffix is ignored here, so a fixed text has to stand in prefix, as " Vardel" does for
    // the title of frmExp.
    if (e.number == 0)
        return fixedText(e.prefix);
    // For the title of frmTagInfo this joins " Vardel - " and the text of number 531, giving "
    // Vardel - Edit Tag & Filename" in English.
    return fixedText(e.prefix) + fetch(e.number, QString::fromUtf8(e.english)) + fixedText(e.suffix);
}

// Tells a window's own controls from those of a dialog parented to it. The dialogs in this test
// are children of the main window, so a search below the main window can also reach controls such
// as another chkAll.
bool belongsTo(const QObject* control, const QWidget& window)
{
    // Starts at the parent, so a popup menu that is itself the control is not judged as a foreign
    // window.
    for (const QObject* p = control->parent(); p; p = p->parent()) {
        // Has to come before the isWindow() test, because the window being looked for is a window
        // as well.
        if (p == &window)
            return true;
        // Null for parents that are not widgets, such as an action or a layout; the walk simply
        // goes on past them.
        const auto* w = qobject_cast<const QWidget*>(p);
        // Another top-level window in between means the control is that window's. Menus are
        // top-level widgets too, but they are passed over so that actions inside them still count
        // for the window that owns the menu.
        if (w && w->isWindow() && !qobject_cast<const QMenu*>(w))
            return false;
    }
    // The chain of parents ended without meeting the window. Candidates from findChildren()
    // descend from it, so for them the loop returns earlier.
    return false;
}

// Gives the window itself for an empty name and null when nothing suitable is found; the caller
// reports null as a missing control.
QObject* findControl(QWidget& window, const char* name)
{
    if (!*name)
        return &window;
    // Searches all levels below the window. Objects that are neither widgets nor actions are
    // skipped even if the name fits, and actualValue() depends on that: it casts whatever is not
    // an action straight to QWidget.
    for (QObject* o : window.findChildren<QObject*>(QString::fromLatin1(name)))
        if ((qobject_cast<QWidget*>(o) || qobject_cast<QAction*>(o)) && belongsTo(o, window))
            return o;
    return nullptr;
}

// Reads the live text, access-key marks included. The control must not be null and must come from
// findControl().
QString actualValue(QWidget& window, QObject* c, const Expected& e)
{
    // The static casts hold because findControl() returns either an action or a widget.
    if (e.prop == Prop::Tip)
        return qobject_cast<QAction*>(c) ? static_cast<QAction*>(c)->toolTip() : static_cast<QWidget*>(c)->toolTip();
    // A control that is not a tree gives an empty string, which the caller then reports as a
    // mismatch and as empty.
    if (e.prop == Prop::Header)
        return qobject_cast<QTreeWidget*>(c) ? static_cast<QTreeWidget*>(c)->headerItem()->text(e.column) : QString();
    // Tested before the casts by type, so the window answers with its title whatever class it has.
    if (c == &window)
        return window.windowTitle();
    if (auto* b = qobject_cast<QGroupBox*>(c))
        return b->title();
    // Covers push buttons, check boxes, radio buttons and tool buttons, which all derive from
    // QAbstractButton.
    if (auto* b = qobject_cast<QAbstractButton*>(c))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(c))
        return l->text();
    if (auto* a = qobject_cast<QAction*>(c))
        return a->text();
    // Reached by a control type with no branch above. The marker differs from the table's texts,
    // so the row fails visibly and asks for a new branch.
    return QStringLiteral("<unknown control>");
}

// The text as drawn: "&" marks an access key, "&&" is one "&".
QString drawnText(QString text)
{
    // Pairs are parked as a control character first; otherwise the next step would delete both of
    // their ampersands. "Bitrate && Frequency" becomes "Bitrate & Frequency", and "&Save" becomes
    // "Save".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Why the control's text does not fit the room the control gives it, or nothing.
QString cutOff(QWidget& w, const QString& text, int column)
{
    // Uses the control's own font, which may differ from the window's.
    const QFontMetrics fm(w.font());
    const QString shown = drawnText(text);
    // Returns an empty string when the text fits. Exactly filling the room counts as fitting: a
    // need of 80x14 passes in a room of 80x14 and fails in one of 79x14.
    const auto why = [&](int needW, int needH, const QRect& room) {
        if (needW <= room.width() && needH <= room.height())
            return QString();
        return QStringLiteral("needs %1x%2, has %3x%4").arg(needW).arg(needH).arg(room.width()).arg(room.height());
    };
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        // The area left for text once the frame and the label's margin on all four sides are taken
        // off.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap()) {
            // Lays the text out wrapped at the room's width, so a long text mainly needs height. A
            // single word wider than the room still makes the needed width too large.
            const QRect need = fm.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, shown);
            return why(need.width(), need.height(), room);
        }
        // Without wrapping the text stays on one line, so its full advance width must fit.
        return why(fm.horizontalAdvance(shown), fm.height(), room);
    }
    if (auto* box = qobject_cast<QGroupBox*>(&w)) {
        // The style works out the title's place from this option, so it must describe the box as
        // it would be painted, including the title's alignment.
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        // The raw title is passed, with its ampersands.
        opt.text = box->title();
        opt.lineWidth = 1;
        opt.textAlignment = box->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        // The style sizes the title's room to the title; it must lie inside the frame.
        if (box->rect().contains(label))
            return {};
        // QRect::right() is left plus width minus 1, hence the added 1: a label at 8 with width
        // 100 ends at 107 and needs 108.
        return QStringLiteral("the title needs %1 of the frame's %2").arg(label.right() + 1).arg(box->width());
    }
    // Must precede the general button branch: QToolButton is a QAbstractButton too and would be
    // measured there as a push button with its icon beside the text.
    if (auto* tool = qobject_cast<QToolButton*>(&w)) {
        // The picture above the caption, inside the button's frame.
        const int frame = tool->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tool);
        // Icon and caption are stacked, so the wider one sets the width and the heights add up. A
        // 24x24 icon over a caption of 60x14 needs 60x38.
        return why(std::max(fm.horizontalAdvance(shown), tool->iconSize().width()), tool->iconSize().height() + fm.height(),
                   tool->rect().adjusted(frame, frame, -frame, -frame));
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
        // subElementRect() computes the contents area from this option, so text, icon and icon
        // size are copied from the button.
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        // Check boxes and radio buttons lose room to their indicator, so they ask the style for
        // their own contents area; other buttons use the push button's.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(button))
            contents = QStyle::SE_RadioButtonContents;
        const QRect room = button->style()->subElementRect(contents, &opt, button);
        // A push button's icon sits beside its text, so its width plus a gap of 4 pixels is added:
        // a 16-pixel icon takes 20 pixels away from the caption.
        const int iconWidth = contents == QStyle::SE_PushButtonContents && !opt.icon.isNull() ? opt.iconSize.width() + 4 : 0;
        return why(fm.horizontalAdvance(shown) + iconWidth, fm.height(), room);
    }
    // Measures one header section, not the tree. The header has its own font, and the style's
    // margin is needed on both sides of the text: 50 pixels of text with a margin of 4 need a
    // section of 58.
    if (auto* tree = qobject_cast<QTreeWidget*>(&w)) {
        QHeaderView* header = tree->header();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QFontMetrics hfm(header->font());
        return why(hfm.horizontalAdvance(shown) + 2 * margin, hfm.height(), QRect(0, 0, header->sectionSize(column), header->height()));
    }
    // Not an empty string, so a captioned widget without a measuring rule is listed as a fault
    // rather than passing unmeasured.
    return QStringLiteral("no rule to measure a %1").arg(QString::fromLatin1(w.metaObject()->className()));
}

// Gives the run without a catalogue a readable name in the fault lines, where an empty code would
// leave a gap.
QString showLanguage(const QString& code)
{
    return code.isEmpty() ? QStringLiteral("no catalogue") : code;
}
} // namespace

// Two complementary checks share the table above: built windows are inspected as shown on screen,
// while windows in notBuiltYet have just the program's own entries compared with it.
class InterfaceTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // per row, so the two must be renamed together.
    void everyWindowShowsTheTableInEachLanguage_data();
    void everyWindowShowsTheTableInEachLanguage();
    void theProgramsTableIsTheTableForWindowsNotBuiltYet();
};

void InterfaceTextsTest::everyWindowShowsTheTableInEachLanguage_data()
{
    QTest::addColumn<QString>("language"); // "" runs without a catalogue
    QTest::newRow("English") << QString("EN");
    QTest::newRow("Italian, after F12") << QString("IT");
    QTest::newRow("no catalogue") << QString();
}

// Starts the program in English, switches the language as the row asks, then builds each listed
// window in turn and compares its controls with the table. Mismatches are gathered as text and
// reported together at the end.
void InterfaceTextsTest::everyWindowShowsTheTableInEachLanguage()
{
    QFETCH(QString, language);
    MainWindowHarness h;
    // The Italian run starts in English as well, so it proves that a running main window is
    // translated, not merely that a start in Italian works.
    h.seedLanguage("EN");
    QVERIFY(h.start());
    // The window may be dereferenced only once start() has succeeded.
    frmMain& main = *h.window;
    // Looks texts up in the current program state at each call, so after F12 the same function
    // yields the Italian texts.
    std::function<QString(int, const QString&)> fetch = Get_Message;
    // The answer has to be queued before the key is pressed, because the language dialog opens
    // while the key click is being handled.
    if (language == QLatin1String("IT")) {
        // F12 re-translates the main window at once.
        h.dialogAnswers.append([](QDialog& d) {
            d.findChild<QPushButton*>("cmdIT")->click();
            return int(QDialog::Accepted);
        });
        QTest::keyClick(main.ListInput, Qt::Key_F12);
        QCOMPARE(programState().MessageSection, QString("msgIT"));
        // The catalogue really speaks Italian, so an entry left in English shows.
        QVERIFY(Get_Message(115, "All/None") != QLatin1String("All/None"));
    } else if (language.isEmpty()) {
        // No such file is created here, so lookups have to fall back to the built-in defaults.
        programState().MessageFile = h.env.scratch() + QStringLiteral("/PRMSG-missing");
        // The main window already carries the texts applied at start-up and must be done again by
        // hand; the other windows are built after the change.
        Apply_Texts(main);
        Apply_Tooltips(main, true);
        // Without a catalogue every entry shows the table's own English, not a lookup.
        fetch = [](int, const QString& english) { return english; };
    }

    // Collected rather than failing at the first one, so a single run lists the wrong, missing and
    // cut-off texts of all windows.
    QStringList faults;
    for (const WindowUnderTest& row : windows) {
        // Null for the main window, which belongs to the harness. The other windows die at the end
        // of the iteration, so two of them do not exist side by side.
        std::unique_ptr<QWidget> owned = row.make ? row.make(main) : nullptr;
        QWidget& window = owned ? *owned : static_cast<QWidget&>(main);
        const QString where = showLanguage(language) + u' ' + QString::fromLatin1(row.name);
        // Catches a row whose name and builder do not belong together before its entries are
        // compared with the wrong window.
        QVERIFY2(window.objectName() == QLatin1String(row.name), qPrintable(where));
        if (owned)
            owned->show();
        // Sizes and layouts are final only once the window is on screen, and cutOff() reads them.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int checked = 0;
        for (const Expected& e : table) {
            // The QByteArray makes this a comparison of characters; two plain char pointers would
            // be compared by address.
            if (QByteArray(e.window) != row.name)
                continue;
            // Counted before the control is looked up, so a missing control is a fault of its own
            // and not a sign that the window has no entries.
            ++checked;
            const QString what = where + u'.' + QString::fromLatin1(*e.control ? e.control : "(window)")
                + (e.prop == Prop::Tip ? QStringLiteral(" tooltip") : QString());
            QObject* control = findControl(window, e.control);
            if (!control) {
                faults.append(what + QStringLiteral(" is missing"));
                // The steps below dereference the control, so a missing one ends the row here.
                continue;
            }
            const QString actual = actualValue(window, control, e);
            // Not const, because the About button's tooltip is replaced below for the English run.
            QString expected = expectedValue(e, fetch);
            // The start-up gives the About button the tooltip "About" after the table's
            // "Information"; a change of language applies the table again.
            if (language == QLatin1String("EN") && QByteArray(e.control) == "cmdAbout")
                expected = u' ' + fetch(311, QStringLiteral("About")) + u' ';
            if (actual != expected)
                faults.append(what + QStringLiteral(": \"") + actual + QStringLiteral("\" instead of \"") + expected + u'"');
            // Needed besides the comparison: an empty catalogue text would make both sides equal.
            // Trimming also catches a tooltip made of nothing but its surrounding blanks.
            if (drawnText(actual).trimmed().isEmpty())
                faults.append(what + QStringLiteral(" is empty"));
            auto* widget = qobject_cast<QWidget*>(control);
            // Menu actions are not widgets, and window titles are drawn outside the window's own
            // area, so neither is measured here.
            if (e.prop != Prop::Tip && widget && widget != &window) {
                // Measures the text really shown, not the expected one, so a wrong text can
                // produce two faults.
                const QString cut = cutOff(*widget, actual, e.column);
                if (!cut.isEmpty())
                    faults.append(what + QStringLiteral(" \"") + actual + QStringLiteral("\" is cut off: ") + cut);
            }
        }
        // Without this, a window with no rows in the table would pass with nothing compared.
        QVERIFY2(checked > 0, qPrintable(where + QStringLiteral(" has no entries in the table")));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(u'\n' + faults.join(u'\n')));
}

// Needs no windows: it compares the entries as data, composing both sides under the same catalogue
// and section.
void InterfaceTextsTest::theProgramsTableIsTheTableForWindowsNotBuiltYet()
{
    // Their windows will call Apply_Texts; until then the program's entries are compared
    // with the table one by one, in order, in both languages.
    TestEnvironment env;
    // The path and the section below are set directly in the program state, since no main window
    // is started here to do it.
    programState().MessageFile = QStringLiteral(VARDEL_BIN_DIR) + QStringLiteral("/PRMSG");
    for (const QString& language : {QStringLiteral("EN"), QStringLiteral("IT")}) {
        programState().MessageSection = messageSectionFor(language);
        for (const QString& window : notBuiltYet) {
            // Keeps the order of the table, on which the comparison by position relies.
            QList<Expected> expected;
            for (const Expected& e : table)
                if (QLatin1String(e.window) == window)
                    expected.append(e);
            const auto entries = windowTexts(window);
            // Besides checking the count, this guards the indexing below: QCOMPARE leaves the
            // function on a mismatch, so entries[i] stays in range.
            QCOMPARE(qsizetype(entries.size()), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const Expected& e = expected[i];
                const TextEntry& entry = entries[size_t(i)];
                QCOMPARE(QString::fromLatin1(entry.control), QString::fromLatin1(e.control));
                QCOMPARE(entry.number, e.number);
                // Control and number are compared first, so a failure here points to the
                // composition, such as a prefix, suffix, default or copy.
                QCOMPARE(composedText(entry), expectedValue(e, Get_Message));
            }
            // The table has no Tip rows for the windows in notBuiltYet. When one gains a tooltip,
            // this line has to give way to a comparison like the one above.
            QVERIFY(windowTooltips(window).empty());
        }
    }
    // The Italian catalogue gives these windows their own texts.
    QVERIFY(composedText(windowTexts(QStringLiteral("frmName")).front())
            != QStringLiteral(" Vardel - File Numbering & Renaming"));
}

// Widgets need a full application object, which this macro creates before it runs the slots.
QTEST_MAIN(InterfaceTextsTest)
#include "interface_texts_test.moc"
