#pragma once

#include "tags/write_journal.h"

#include <QString>

// What became of one file of a journal a killed writer left.
enum class Recovery {
    Nothing,    // the write had gone through completely, or not at all
    PutBack,    // it was cut short, and the file is as it was before it again
    LeftAlone,  // the file changed since, or is gone: `why` says how
    TryAgain,   // the file cannot be reached now (`why`): the journal stays
};

// Puts the file of `e` back as it was before the journal's write, if that write was cut
// short.
Recovery recoverJournaledFile(const JournalEntry& e, QString* why);
