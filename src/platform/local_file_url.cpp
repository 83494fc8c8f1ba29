/*
 * Percent-encodes the path's native bytes, leaving slashes intact, into a file URL.
 */
#include "platform/local_file_url.h"

#include "platform/native_path.h"

QUrl localFileUrl(const QString& path)
{
    return QUrl::fromEncoded("file://" + nativePath(path).toPercentEncoding("/"), QUrl::StrictMode);
}
