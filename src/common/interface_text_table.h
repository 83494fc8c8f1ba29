#pragma once

#include <QString>
#include <span>

// How a catalogue text becomes what a control shows.
enum class Compose {
    Text,          // the text itself
    AccessKey,     // "&" + text
    Framed,        // " " + text + " "  (frame captions and every tooltip)
    LeadingBlank,  // " " + text
    DialogCaption, // " Vardel - " + text
    AboutCaption,  // " " + text + " Vardel"
    WithVersion,   // text + " " + the program's version
    SiteTip,       // " Vardel   " + text + " "
    ProgramName,   // " Vardel", without a message
    HomePage,      // the maker's web address, without a message
    Copy,          // the same property of `source`, as an earlier entry has just set it
    CopyFirst10,   // the first 10 characters of that
};

enum class TextProperty {
    Caption, // a window's title, a frame's title, a button's, label's or menu entry's text
    ToolTip,
    Header,  // the text of column `column` of a list's header
};

// One entry of the interface text table.
struct TextEntry {
    const char* control;   // object name of the control; "" is the window itself
    TextProperty property;
    int number;            // message number; 0 for entries without a message
    const char* english;   // built-in default of that message
    Compose compose;
    const char* source = ""; // Copy entries: the control whose value is copied
    int column = 0;          // Header entries
};

// The caption and header entries of the window with this object name, in the order in
// which they are applied. Empty for a window that has none.
std::span<const TextEntry> windowTexts(const QString& window);
// Its tooltip entries, in order.
std::span<const TextEntry> windowTooltips(const QString& window);

// The value of an entry that has a message or a fixed text, in the current language.
// Copy entries have no value of their own: the window supplies `copied`, the value of
// their source.
QString composedText(const TextEntry& entry, const QString& copied = {});
