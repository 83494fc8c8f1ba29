#include "platform/qt/picker_folder_alias.h"

#include "platform/native_path.h"

#include <QFile>

#include <unistd.h>

PickerFolderAlias::PickerFolderAlias(const QString& suggestedPath) : suggestion_(suggestedPath)
{
    const qsizetype slash = suggestedPath.lastIndexOf(u'/');
    const QString folder = slash > 0 ? suggestedPath.left(slash) : QString();
    if (!hasRawBytes(folder) || !links_.isValid())
        return;
    // The link shows the folder's name as it is shown elsewhere, U+FFFD for its raw bytes.
    const QString alias = links_.path() + u'/' + shownPath(folder.mid(folder.lastIndexOf(u'/') + 1));
    if (::symlink(nativePath(folder).constData(), QFile::encodeName(alias).constData()) != 0)
        return;
    folder_ = folder;
    alias_ = alias;
    proposedName_ = suggestedPath.mid(slash + 1);
    suggestion_ = alias + u'/' + shownPath(proposedName_);
}

QString PickerFolderAlias::resolve(const QString& picked) const
{
    if (alias_.isEmpty() || picked.isEmpty())
        return picked;
    if (picked == alias_)
        return folder_;
    if (!picked.startsWith(alias_ + u'/'))
        return picked;
    const QString name = picked.mid(alias_.size() + 1);
    // The proposed name, taken as it was offered, keeps its own bytes.
    return folder_ + u'/' + (name == shownPath(proposedName_) ? proposedName_ : name);
}
