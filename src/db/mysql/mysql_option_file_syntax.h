// One MySQL option file, read line by line as the mysql tools read it (my_print_defaults
// prints what they read):
//
// - A line whose first non-blank character is '#' or ';' is a comment; elsewhere an
//   unquoted '#' starts one, with or without a blank before it. A '#' between quotes
//   (where \" and \' do not end the quote) is kept.
// - "[group]" starts a group (its name up to the first ']', compared without regard to
//   case; blanks before ']' do not count, blanks after '[' do). An option before any group
//   makes the whole file unusable, as it does for the mysql tools.
// - "key = value": blanks around the key and the value do not count; a value between
//   matching quotes loses them; then \n \t \r \b \s (a blank) \" \' \\ stand for their
//   character, and any other backslash is kept. A key without '=' has no value.
// - "!include FILE" reads FILE (passed over when it is not there); "!includedir DIR" reads
//   the *.cnf files of DIR (*.ini too on Windows) in name order; both take the rest of the
//   line as the name. Ten levels of inclusion at most.
//
// Two things are done differently on purpose. An included file that the mysql tools refuse
// (see readOptionEntries) makes the whole reading fail: they print an error and read on
// without the rest of that file, which would lose a setting such as ssl-mode=REQUIRED
// without a word in the window. And only ASCII blanks count as blanks: the mysql tools also
// drop a byte 0xA0 at either end of a value, which cuts the last letter of a UTF-8 value
// such as "voilà".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm::db::mysql {

struct OptionEntry {
    std::string group;  // as written, up to its ']'
    std::string key;    // as written
    std::optional<std::string> value;
};

// The options of every group of `file` and of the files it includes, in the order read;
// nothing when the file is not there or cannot be opened. Throws qm::Error naming the file
// and the line for what the mysql tools refuse: an option before any group, a group without
// its ']', an !include or !includedir without a name, a folder of !includedir that cannot
// be read.
std::vector<OptionEntry> readOptionEntries(const std::filesystem::path& file);

}  // namespace qm::db::mysql
