// The program's text files (batch settings file, run log). They are written as UTF-8
// without a byte-order mark, every line ended by CR LF, so that they stay
// interchangeable with Windows. The reader accepts what editors on either system save.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qm::platform {

// Writes `lines`, each followed by CR LF, replacing an existing file. Throws qm::Error
// "Cannot create file \"PATH\". <system reason>".
void writeTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

// The file's text as UTF-8. A UTF-8 byte-order mark is dropped; a UTF-16 (little- or
// big-endian) one decides the decoding; without a mark the bytes are taken as UTF-8
// when they are valid UTF-8, and otherwise as Windows-1252 (what Windows editors call
// "ANSI" in the west). Line ends are left as they are. Throws qm::Error
// "Cannot open file \"PATH\". <system reason>".
std::string readTextFile(const std::filesystem::path& path);

// `path` with the last extension of its file name replaced by `extension` (".log"), or
// with `extension` appended when the name has none: "x.y.qmset" gives "x.y.log", "a.b/c"
// gives "a.b/c.log".
std::filesystem::path replaceExtension(std::filesystem::path path, const std::string& extension);

}  // namespace qm::platform
