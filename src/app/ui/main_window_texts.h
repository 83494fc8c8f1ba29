#pragma once

class frmMain;

// Captions and tooltips of the main window in the current language.
void Apply_Texts(frmMain& window);
// `showTips` is the user's tooltip preference; the tooltips are set either way and
// only shown when it is on.
void Apply_Tooltips(frmMain& window, bool showTips);
