/*
 * Tests a single file name against one rule after another and returns the first that it breaks.
 */
#include "edit/file_name_check.h"

#include "platform/native_path.h"

FileNameProblem fileNameProblem(const QString& name)
{
    if (name.isEmpty())
        return FileNameProblem::Empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return FileNameProblem::DotName;
    if (name.contains(u'/'))
        return FileNameProblem::Slash;
    // Before the control characters, as U+0000 is one of them and would be reported as Control.
    if (name.contains(QChar(0)))
        return FileNameProblem::Nul;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return FileNameProblem::Control;
    // Bytes count, not characters: 128 letters "é" are 256 bytes in UTF-8.
    if (nativePath(name).size() > MaxFileNameBytes)
        return FileNameProblem::TooLong;
    return FileNameProblem::None;
}
