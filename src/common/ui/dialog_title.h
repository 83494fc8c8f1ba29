#pragma once

class QWidget;

// Widens a fixed-size dialog, when needed, so that its title bar shows the whole title
// next to the title bar's icon and buttons. The height is left as it is.
void keepTitleWhole(QWidget& dialog);
