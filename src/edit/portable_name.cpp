/*
 * Makes base names fit for Windows and loads and saves the setting for it. Characters are replaced
 * first, then the end is trimmed, and only then is the name compared with the device names,
 * because trimming can uncover one: "con." becomes "con" and then "con_". Loading runs the stored
 * character through the same replacement to see whether it survives.
 */
#include "edit/portable_name.h"

#include "common/settings_store.h"

#include <QRegularExpression>

namespace {
const QString UserDef = QStringLiteral("UserDef");
} // namespace

QString portableBaseName(const QString& baseName, QChar replacement)
{
    QString out;
    out.reserve(baseName.size());
    for (QChar c : baseName) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            out += replacement;
        else
            out += c;
    }
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' ')))
        out.chop(1);
    // "CON", "con.live" and "COM1" name devices on Windows, whatever follows a dot.
    static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The replacement goes before the first dot, since the part up to there is what makes the name
    // reserved: "con.live" becomes "con_.live", and "aux" becomes "aux_".
    const qsizetype dot = out.indexOf(u'.');
    if (reserved.match(out).hasMatch())
        out.insert(dot < 0 ? out.size() : dot, replacement);
    return out;
}

PortableNames loadPortableNames()
{
    const QStringList v = Get_Settings(UserDef, {{QStringLiteral("PortableNames"), QStringLiteral("0")},
                                                 {QStringLiteral("PortableNameChar"), QStringLiteral("_")}});
    PortableNames s;
    s.on = v.value(0) == QLatin1String("1");
    // A stored value that fails the test below leaves the default "_" in place.
    const QString c = v.value(1);
    // A replacement that would itself need replacing is no replacement.
    if (c.size() == 1 && portableBaseName(QStringLiteral("a") + c + QStringLiteral("a"), u'_') == QStringLiteral("a") + c + QStringLiteral("a")
        && c != u"/")
        s.replacement = c.at(0);
    return s;
}

void savePortableNames(const PortableNames& setting)
{
    Save_Settings(UserDef, {{QStringLiteral("PortableNames"), checkText(setting.on)},
                            {QStringLiteral("PortableNameChar"), QString(setting.replacement)}});
}
