#pragma once

// How a tag write treats the file's tag versions and its modification time. The
// defaults change the fewest bytes: the file keeps the ID3v2 version it has (a file
// without an ID3v2 tag gets ID3v2.3), and an ID3v1 block only where it has one.
struct WritePolicy {
    enum class Id3v2 { AsFile, Always23, Always24 } id3v2 = Id3v2::AsFile;
    enum class Id3v1 { AsFile, Always, Never } id3v1 = Id3v1::AsFile;
    bool keepModificationTime = false;

    bool operator==(const WritePolicy&) const = default;
};

// The user's choice, from the settings (section "UserDef"); the defaults where none
// was made or a value is not understood.
WritePolicy loadWritePolicy();
void saveWritePolicy(const WritePolicy& policy);
