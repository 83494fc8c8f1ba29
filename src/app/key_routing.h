#pragma once

#include <Qt>

// What a key pressed anywhere in the main window does.
enum class KeyAction {
    None, Undo, Close, StopPreview, OpenPathBox, ChooseLanguage, Rename, Tag, Delete,
    Refresh, MoveTo, CopyTo, Explore, FocusPathBox, About, ContextHelp, PlayPause,
    Preferences, FocusFilter, ClearFilter, History
};

struct KeyRoute {
    KeyAction action = KeyAction::None;
    bool swallowed = false; // the focused control does not see the key
};

// The states some keys depend on.
struct KeyContext {
    bool undoEnabled = false;
    bool tagEnabled = false;
    bool refreshEnabled = true;
    bool previewHoldsFile = false;
    bool eventsEnabled = true;
    bool playEnabled = false;
    bool filterTyped = false;   // the list's filter box holds text
    bool filterFocused = false; // and the key was typed into it
};

// The first matching rule of the main window's key table acts. "Ctrl" and "Alt" mean
// exactly that modifier; keys without a modifier in the table match any modifiers.
KeyRoute routeKey(int key, Qt::KeyboardModifiers modifiers, const KeyContext& context);
