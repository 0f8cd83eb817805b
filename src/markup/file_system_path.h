// File names between the program's Windows-1251 texts and the file system.
//
// Paths are texts like any other inside the program (a protocol's file name is
// made from a student's name), so they are Windows-1251 bytes. The file system
// wants its own encoding (UTF-8 on Linux). Every place that hands a path to
// the operating system converts it here, and every path read from the
// operating system comes back through here.
//
// A character of a real file name that Windows-1251 lacks is kept as its
// numeric character reference ("&#916;"), and such a reference turns back into
// the character on the way out, so a path read from the file system and given
// back to it names the same file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zolvaro {

// The file-system path for a Windows-1251 path text.
std::filesystem::path toFileSystemPath(std::string_view windows1251Path);

// The Windows-1251 text of a file-system path.
std::string fromFileSystemPath(const std::filesystem::path& path);

} // namespace zolvaro
