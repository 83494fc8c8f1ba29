#pragma once

class QWidget;

// After the language changed: every window besides `mainWindow` that is built, shown or
// kept hidden (the Search window), takes its table texts and tooltips in the new
// language; then every window gets a QEvent::LanguageChange, on which a window redoes the
// texts it composed while it ran (counts, summaries, dates).
void followLanguageInEveryWindow(const QWidget& mainWindow, bool showTips);
