#pragma once

#include <QList>

// Every message number the program looks up with Get_Message, in ascending order.
// The shipped catalogue must hold a text for each of them in every translated section;
// a test holds PRMSG to this list, so a number added at a call site belongs here too.
const QList<int>& knownMessageNumbers();

// The move's question when the target folder already holds a file of that name. It has a
// number of its own: message 1020 is the export's text, whose translation names the
// export's choices.
inline constexpr int MoveReplaceMessage = 20001;
inline constexpr const char* MoveReplaceDefault = "ALREADY EXISTING ... REPLACE ?";

// Numbers whose English default differs between call sites. An English section of the
// catalogue must leave them out, or one call site would show the other's text.
const QList<int>& messageNumbersWithSeveralDefaults();
