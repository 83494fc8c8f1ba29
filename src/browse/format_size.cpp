#include "browse/format_size.h"

#include "common/message_catalogue.h"
#include "platform/native_path.h"

#include <cmath>

#include <sys/stat.h>

namespace {
// The kilobyte figure is cut to hundredths and then held in single precision, as the list
// has always shown it: above about 131,072 K the hundredths no longer fit in a float, so
// a figure such as 262,144.01 K shows as 262.144 K rather than 262.145 K. The quotient and
// its whole part are taken in double precision, which is exact for every possible length.
QString formatLength(qint64 n, const QString& bytes)
{
    const double hundredths = std::floor(static_cast<double>(n) / 10.24);
    const float k = static_cast<float>(hundredths / 100.0);
    if (k < 1.0f)
        return QString::number(n) + u' ' + bytes;

    // ceil of a float is exact; the largest possible length gives about 9.0e15 K, well
    // inside qint64.
    QString digits = QString::number(static_cast<qint64>(std::ceil(k)));
    if (digits.size() > 3)
        digits.insert(digits.size() - 3, u'.');
    if (digits.size() > 7)
        digits.insert(digits.size() - 7, u'.');
    if (digits.size() > 11)
        digits.insert(digits.size() - 11, u'.');
    return digits + QLatin1String(" K");
}
} // namespace

QString bytesWord() { return Get_Message(100, QStringLiteral("bytes")); }

QString sizeText(qint64 size, const QString& bytes)
{
    // A negative length is no length at all (callers use -1 for "unknown").
    if (size <= 0)
        return {};
    return formatLength(size, bytes);
}

QString sizeText(qint64 size)
{
    if (size <= 0)
        return {};
    return formatLength(size, bytesWord());
}

QString Format_Size(const QString& path, qint64 size)
{
    if (path.isEmpty())
        return sizeText(size);
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return {};
    // An empty file shows "0 bytes" here; only the list, which passes the length without a
    // path, leaves 0 blank.
    return formatLength(qint64(st.st_size), bytesWord());
}
