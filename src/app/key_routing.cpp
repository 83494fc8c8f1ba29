/*
 * Maps one key press to an action of the main window and says whether the focused control still
 * gets the key. The rules run from top to bottom and the first match returns, so a narrow rule has
 * to stand above a looser one for the same key. No widget is touched here: the states come in
 * through KeyContext, and the caller carries out the returned action.
 */
#include "app/key_routing.h"

KeyRoute routeKey(int key, Qt::KeyboardModifiers modifiers, const KeyContext& context)
{
    // The keypad flag says where the key is, not which modifier is held.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    // Equality, not a bit test: Ctrl+Shift+Z leaves two modifiers in `held`, so it is not ctrlOnly
    // and does not undo.
    const bool ctrlOnly = held == Qt::ControlModifier;
    const bool altOnly = held == Qt::AltModifier;
    const auto swallow = [](KeyAction a) { return KeyRoute{a, true}; };
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;

    // An unavailable command still swallows its key, as None; otherwise Ctrl+Z would reach a
    // focused text box and undo typing there.
    if (key == Qt::Key_Z && ctrlOnly)
        return swallow(context.undoEnabled ? KeyAction::Undo : KeyAction::None);
    if (key == Qt::Key_H && ctrlOnly)
        return swallow(context.eventsEnabled ? KeyAction::History : KeyAction::None);
    // Has to come before the later F4 rule, which ignores modifiers and would turn Alt+F4 into
    // FocusPathBox.
    if (key == Qt::Key_F4 && altOnly)
        return swallow(KeyAction::Close);
    // Esc empties the filter box typed into; elsewhere it stops the preview first.
    if (key == Qt::Key_Escape && context.filterTyped && context.filterFocused)
        return swallow(KeyAction::ClearFilter);
    if (key == Qt::Key_Escape)
        return swallow(context.previewHoldsFile ? KeyAction::StopPreview
                       : context.filterTyped    ? KeyAction::ClearFilter
                                                : KeyAction::None);
    if (key == Qt::Key_F && ctrlOnly)
        return swallow(KeyAction::FocusFilter);
    // Not swallowed, so a focused button or box still receives Enter after the action.
    if (enter)
        return {context.eventsEnabled ? KeyAction::OpenPathBox : KeyAction::None, false};
    if (key == Qt::Key_F12)
        return swallow(KeyAction::ChooseLanguage);
    if (key == Qt::Key_F2)
        return swallow(KeyAction::Rename);
    if (key == Qt::Key_F7)
        return swallow(context.tagEnabled ? KeyAction::Tag : KeyAction::None);
    if ((key == Qt::Key_Delete || key == Qt::Key_D) && altOnly)
        return swallow(KeyAction::Delete);
    if (key == Qt::Key_F5)
        return swallow(context.refreshEnabled ? KeyAction::Refresh : KeyAction::None);
    if (key == Qt::Key_M && altOnly)
        return swallow(KeyAction::MoveTo);
    if (key == Qt::Key_S && altOnly)
        return swallow(KeyAction::CopyTo);
    if (key == Qt::Key_R && altOnly)
        return swallow(KeyAction::Rename);
    if (key == Qt::Key_E && altOnly)
        return swallow(KeyAction::Explore);
    if (key == Qt::Key_F4)
        return {KeyAction::FocusPathBox, false};
    if (key == Qt::Key_O && altOnly)
        return {KeyAction::About, false};
    if (key == Qt::Key_F1)
        return swallow(KeyAction::ContextHelp);
    // Ctrl+, opens the preferences, as in most Linux programs.
    if (key == Qt::Key_Comma && ctrlOnly)
        return swallow(context.eventsEnabled ? KeyAction::Preferences : KeyAction::None);
    // Play/Pause: Alt+P, and the keyboard's own media keys.
    if ((key == Qt::Key_P && altOnly) || key == Qt::Key_MediaPlay || key == Qt::Key_MediaTogglePlayPause
        || key == Qt::Key_MediaPause)
        return swallow(context.playEnabled ? KeyAction::PlayPause : KeyAction::None);
    if (key == Qt::Key_MediaStop)
        return swallow(context.previewHoldsFile ? KeyAction::StopPreview : KeyAction::None);
    // No rule matched: None and not swallowed, so ordinary typing reaches its control.
    return {};
}
