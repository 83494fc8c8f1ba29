#pragma once

class frmMain;

// The shutdown steps: stop running loops, release the preview file, keep the folder's
// order, write the settings.
void runShutdown(frmMain& window);
// Removes the help index and the temporary files and closes every window.
void closeProgram(frmMain& window);
