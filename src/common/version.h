#pragma once

#include <QString>

// The program's version as major.minor.revision. It is set once, in the build's project
// version; the About box, `vardel --version` and `vardel-cli --version` all show this.
QString programVersion();
// "Vardel 1.0.0", the line both programs print for --version.
QString versionLine();
