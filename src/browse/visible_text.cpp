#include "browse/visible_text.h"

#include "platform/native_path.h"

QString visibleText(const QString& text)
{
    // Bytes of a name that are not UTF-8 show as U+FFFD.
    QString shown = shownPath(text);
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            c = QChar(char16_t(0x2400 + u)); // the Control Pictures block
        else if (u == 0x7f)
            c = QChar(char16_t(0x2421));
        else if (u == 0x2028 || u == 0x2029)
            c = QChar(char16_t(0x2424));
        else if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return shown;
}
