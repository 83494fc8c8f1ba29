#pragma once

#include <QString>

// Names that also work on Windows and on USB sticks (FAT, exFAT, NTFS): a base name (no
// extension) with each of / \ : * ? " < > | and every control character replaced by
// `replacement`, trailing dots and blanks dropped, and a name Windows reserves for a
// device (CON, PRN, AUX, NUL, COM1 … COM9, LPT1 … LPT9, in any case and also with an
// extension after it) given `replacement` at its end ("AC/DC" gives "AC_DC", where
// without the setting such a name is refused). An empty result stays empty, so that the
// file keeps its name.
QString portableBaseName(const QString& baseName, QChar replacement);

// Whether the setting asks for such names, and the character that replaces the others
// (settings "PortableNames", "PortableNameChar"; off and "_" unless set).
struct PortableNames {
    bool on = false;
    QChar replacement = u'_';
};
PortableNames loadPortableNames();
void savePortableNames(const PortableNames& setting);
