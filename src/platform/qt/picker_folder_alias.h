#pragma once

#include <QString>
#include <QTemporaryDir>

// Qt's file pickers cannot show or enter a folder whose name is not UTF-8: they would
// propose the file elsewhere. While it lives, this gives such a folder a second name that
// they can (a link in a private temporary folder) and turns what they return back into
// the folder's own path.
class PickerFolderAlias {
public:
    // `suggestedPath`: a file path whose folder may hold raw bytes (platform/native_path.h).
    explicit PickerFolderAlias(const QString& suggestedPath);

    // The path to hand to the picker: unchanged unless its folder needs the alias.
    QString suggestion() const { return suggestion_; }
    // A path the picker returned, with the alias replaced by the folder it stands for.
    QString resolve(const QString& picked) const;

private:
    QString suggestion_;
    QString folder_;
    QString alias_;
    QString proposedName_;
    QTemporaryDir links_;
};
