#pragma once

class QWidget;

// Captions, frame titles, column headers and menu entries of `window` in the current
// language, from the interface text table entries under the window's object name. A
// window without entries is left alone. Each window calls it once it is built; the main
// window calls it again after a change of language.
void Apply_Texts(QWidget& window);

// The tooltips of `window` in the same way, then a repaint. `showTips` is the user's
// tooltip preference: the tooltips are set either way, and a window that honours the
// preference reads it from the window's "showToolTips" property.
void Apply_Tooltips(QWidget& window, bool showTips);
