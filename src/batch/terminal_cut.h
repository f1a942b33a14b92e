// The live line cut to the width of the terminal it is drawn in.
//
// The line is redrawn over itself with "\r" and erase-to-end-of-line, which reach only the
// row the cursor is on: a line wider than the terminal wraps, and each redraw would leave
// the rows above behind. Cut to fit one row, it never wraps.
#pragma once

#include <string>
#include <string_view>

namespace qm::batch {

// The longest start of `line` (UTF-8) that a terminal shows in at most `columns` columns,
// cut between characters, never inside one; a combining mark that follows the last
// character kept stays with it. A character takes the columns terminals give it: two for
// the wide characters of East Asian scripts and for emoji, none for combining marks and
// zero-width characters, one for the others. A control character, which a table name may
// hold, and a byte that is no part of a UTF-8 character are shown as '?': nothing in the
// line may move the cursor or give the terminal a command.
std::string cutToColumns(std::string_view line, int columns);

// The columns a terminal gives the character `c`; where terminals differ, the larger.
int columnsOf(char32_t c);

}  // namespace qm::batch
