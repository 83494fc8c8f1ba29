#pragma once

#include <QString>
#include <QUrl>

// A file: address of the absolute `path` that names its own bytes (percent-encoded), for
// handing the path to another program: a name that is not UTF-8 stays that very name.
QUrl localFileUrl(const QString& path);
