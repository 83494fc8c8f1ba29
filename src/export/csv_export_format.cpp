/*
 * Builds the text of a CSV export: the lines at its head, the column captions, one row per file
 * and a proposed file name. exportHeaderLine and exportRow read the same ExportColumns and must
 * add their columns in the same order, or values end up under the wrong caption. The file name
 * column is there whatever is chosen.
 */
#include "export/csv_export_format.h"

#include "browse/path_split.h"
#include "tags/tag_component.h"

#include <cmath>

ExportCaptions ExportCaptions::english()
{
    return {QStringLiteral("Folder"), QStringLiteral("Artist"), QStringLiteral("Title"),
            QStringLiteral("Album"),  QStringLiteral("Year"),   QStringLiteral("Track"),
            QStringLiteral("Genre"),  QStringLiteral("Description"), QStringLiteral("Duration"),
            QStringLiteral("File Lenght")};
}

QString exportDurationText(double ms)
{
    // Written this way round, the test also catches NaN.
    if (!(ms > 0))
        return QStringLiteral(" ");
    const qint64 whole = qint64(std::floor(ms));
    const qint64 minutes = whole / 60000;
    qint64 seconds = (whole - minutes * 60000) / 1000;
    // A rest below one second counts as one, so 400 ms gives 0' 01, while 185000 ms gives 3' 05.
    if (seconds == 0)
        seconds = 1;
    return QString::number(minutes) + (seconds < 10 ? QStringLiteral("' 0") : QStringLiteral("' "))
        + QString::number(seconds);
}

QString exportTextField(const QString& value, bool commasToBlanks)
{
    QString field = value;
    field.remove(EmptyFieldMarker);
    if (commasToBlanks)
        field.replace(u',', u' ');
    // Quotes go on only where the CSV needs them, with inner ones doubled: Say "Hi" becomes "Say
    // ""Hi""". A comma gets this far only when it was not turned into a blank above.
    const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\r')
        || field.contains(u'\n');
    if (!quote)
        return field;
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QString exportHeaderLine(const ExportColumns& c, const ExportCaptions& captions)
{
    QStringList parts;
    if (c.path)
        parts << captions.path;
    parts << QStringLiteral("File");
    const std::pair<bool, const QString*> tagColumns[] = {
        {c.artist, &captions.artist}, {c.title, &captions.title}, {c.album, &captions.album},
        {c.year, &captions.year},     {c.track, &captions.track}, {c.genre, &captions.genre},
        {c.comment, &captions.comment}};
    for (const auto& [on, caption] : tagColumns)
        if (on)
            parts << *caption;
    if (c.bitrate)
        parts << QStringLiteral("Bitrate,Frequency");
    if (c.duration)
        parts << captions.duration;
    if (c.length)
        parts << captions.length;
    // Captions come from the catalogue: one holding a comma or quote is quoted like a value.
    for (QString& p : parts)
        if (p != QLatin1String("Bitrate,Frequency"))
            p = exportTextField(p, false);
    return parts.join(u',');
}

QString exportRow(const ExportColumns& c, const ExportFileValues& v)
{
    QStringList fields;
    if (c.path)
        fields << exportTextField(v.folder, true);
    fields << exportTextField(v.name, true);
    const auto tag = [&](bool on, const QString& value, bool commasToBlanks) {
        if (on)
            fields << (v.tagRead ? exportTextField(value, commasToBlanks) : QString());
    };
    tag(c.artist, v.artist, true);
    tag(c.title, v.title, true);
    tag(c.album, v.album, true);
    tag(c.year, v.year, false);
    if (c.track) {
        bool ok = false;
        const int track = v.track.toInt(&ok);
        // Text that is not a plain number, such as 5/12, leaves the field empty.
        fields << (v.tagRead && ok ? QString::number(qint16(track)) : QString());
    }
    tag(c.genre, v.genre, false);
    tag(c.comment, v.comment, true);
    if (c.bitrate) {
        fields << (v.tagRead ? QString::number(qint16(v.bitrateKbps)) : QString());
        fields << (v.tagRead ? QString::number(qint32(v.frequencyHz)) : QString());
    }
    if (c.duration)
        fields << exportDurationText(v.tagRead ? v.durationMs : 0);
    if (c.length)
        fields << QString::number(v.length);
    return fields.join(u',');
}

QStringList exportHeadLines(const QString& currentFolder, const QString& headerLine)
{
    // The leading comma leaves the first column empty and puts the folder in the second. It keeps
    // its commas, quoted if need be, so the path stays exact.
    return {u',' + exportTextField(currentFolder, false), QStringLiteral(" "), headerLine, QStringLiteral(" ")};
}

QString proposedExportFile(const QString& currentFolder)
{
    // For /music/Rock the proposal is Rock.csv inside that folder. Where Split_Name yields nothing
    // the file is root.csv, and an empty folder is taken as /.
    QString name = Split_Name(currentFolder);
    if (name.isEmpty())
        name = QStringLiteral("root");
    return joinPath(currentFolder.isEmpty() ? QStringLiteral("/") : currentFolder, name + QStringLiteral(".csv"));
}
