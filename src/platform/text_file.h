// The program's text files (batch settings file, run log), every line ended by CR LF.
//
// On Linux they are written as UTF-8 without a byte-order mark, so that they stay
// interchangeable with Windows. On Windows they are written in the system's ANSI code page
// when every character has a code there, as the program always wrote them; otherwise
// (Chinese text on a western system, say) as UTF-8 with a byte-order mark, never with '?'
// in place of a character. The reader accepts what editors on either system save.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm::platform {

// Writes `lines`, each followed by CR LF, replacing an existing file. Throws qm::Error
// "Cannot create file \"PATH\". <system reason>".
void writeTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

// The file's text as UTF-8. A UTF-8 byte-order mark is dropped; a UTF-16 (little- or
// big-endian) one decides the decoding; without a mark the bytes are taken as UTF-8
// when they are valid UTF-8 (files written on Linux), and otherwise in the ANSI code
// page: on Windows the system's, on Linux Windows-1252 (what Windows editors call "ANSI"
// in the west). Line ends are left as they are. Throws qm::Error
// "Cannot open file \"PATH\". <system reason>".
std::string readTextFile(const std::filesystem::path& path);

#ifdef _WIN32
// The bytes the writer stores for `text`, and the text the reader finds in `bytes`, for a
// given ANSI code page (the writer and the reader use the system's).
//
// A text is written in the code page only when it also reads back as it was: bytes of
// the code page that happen to form valid UTF-8 ("Ã¼" in Windows-1252 is "ü" in UTF-8)
// or to start like a byte-order mark ("ÿþ" is FF FE) would be read as something else, so
// such a text is written as UTF-8 with a mark as well.
std::string textFileBytes(std::string_view text, unsigned codePage);
std::string textOfFileBytes(std::string_view bytes, unsigned codePage);
#endif

// `path` with the last extension of its file name replaced by `extension` (".log"), or
// with `extension` appended when the name has none: "x.y.qmset" gives "x.y.log", "a.b/c"
// gives "a.b/c.log".
std::filesystem::path replaceExtension(std::filesystem::path path, const std::string& extension);

}  // namespace qm::platform
