#pragma once

// What the editing shares beyond a single run: the name mode the tag dialog opens in.
// A run's own choices (the dialog's settings, the numbering's answer) are values handed
// from the dialog to the run, never kept here.
struct EditState {
    // "Create filenames from:" is chosen: the setting "OptParName" read at start-up,
    // then whatever the last dialog chose. Never written back.
    bool ComposeNames = false;
};
