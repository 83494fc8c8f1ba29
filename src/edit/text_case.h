#pragma once

#include <QString>

// The letter cases a run can give tag texts and file names.
enum class TextCase {
    AsIs,       // the text stays as it is
    Title,      // "The Long and Winding Road": each word capitalised, the usual small
                // words lower inside the text
    Sentence,   // "The long and winding road": the first letter of each sentence
                // (both keep words written in capitals, "BBC", "AC/DC", unless the
                // whole text is)
    Lower,      // "the long and winding road"
    Upper,      // "THE LONG AND WINDING ROAD"
};

QString inCase(const QString& text, TextCase textCase);

// The setting's text for a case and back ("title", "sentence", "lower", "upper"; "" as is).
QString caseKey(TextCase textCase);
TextCase caseFromKey(const QString& key);
