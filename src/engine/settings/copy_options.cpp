/*
 * Reads numbered table options, such as filter1 or rename2, in two stages. optionLinesOf picks out
 * the lines whose key is an option key, refuses repeats and sorts them by kind and number.
 * readOption then parses one line's value into a CopyOption through a ValueReader, whose errors
 * name the option. For type rules the result holds a pattern, which typePatternMatches compares
 * with a column's type, length, precision and scale.
 */
#include "engine/settings/copy_options.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/schema/mysql_column_type.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

struct KindWord {
    const char* word;
    OptionKind kind;
};
// keyParts returns an index into this array and optionLinesOf sorts by it, so the order here is
// the order in which the kinds come out. No word is the beginning of another, which lets keyParts
// settle on the first one that fits.
constexpr std::array<KindWord, 5> kKinds = {{{"filter", OptionKind::Filter},
                                             {"leave_out", OptionKind::LeaveOut},
                                             {"rename", OptionKind::Rename},
                                             {"column_type", OptionKind::ColumnType},
                                             {"type_rule", OptionKind::TypeRule}}};

// The kind and number of an option key, nothing for another key.
std::optional<std::pair<size_t, long>> keyParts(std::string_view key) {
    const std::string lower = text::toLowerAscii(key);
    for (size_t k = 0; k < kKinds.size(); ++k) {
        const std::string_view word = kKinds[k].word;
        if (!lower.starts_with(word))
            continue;
        const std::string_view number = std::string_view(lower).substr(word.size());
        // Nine digits at most keep std::stol within even a 32-bit long. Refusing a leading 0
        // leaves one spelling for each number: filter1 is a key, while filter, filter0 and
        // filter01 are not.
        if (number.empty() || number.size() > 9 || number.front() == '0' ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::pair{k, std::stol(std::string(number))};
    }
    return std::nullopt;
}

bool isBareNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The characters of UTF-8 text (continuation bytes not counted).
size_t characters(std::string_view s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Reads an option's value from left to right; every failure names the option.
class ValueReader {
public:
    // Only a view of the value is kept, so the text must outlive the reader.
    ValueReader(std::string_view value, std::string origin)
        : text_(value), origin_(std::move(origin)) {}

    // Never returns, which is why name() and mysqlType() can end on a call to it without a return
    // value.
    [[noreturn]] void fail(const std::string& why) const {
        throw Error("Table option " + origin_ + ": " + why);
    }

    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }
    bool atEnd() {
        skipBlanks();
        return pos_ == text_.size();
    }
    std::string_view rest() const { return text_.substr(pos_); }

    // A name, bare or in double quotes.
    std::string name(const char* what) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == '"') {
            std::string out;
            // A doubled quote stands for one quote character, so "A""B" reads as A"B. Blanks, dots
            // and arrows inside the quotes belong to the name, and pos_ moves only once the
            // closing quote is found.
            for (size_t i = pos_ + 1; i < text_.size(); ++i) {
                if (text_[i] != '"') {
                    out += text_[i];
                } else if (i + 1 < text_.size() && text_[i + 1] == '"') {
                    out += '"';
                    ++i;
                } else {
                    pos_ = i + 1;
                    if (out.empty())
                        fail(std::string("the ") + what + " name is empty");
                    return out;
                }
            }
            fail(std::string("the ") + what + " name has no closing double quote");
        }
        const size_t start = pos_;
        while (pos_ < text_.size() && isBareNameChar(text_[pos_]))
            ++pos_;
        if (pos_ == start) {
            fail(std::string("a ") + what +
                 " name is expected here: letters, digits, _, $ and # as they stand, any other "
                 "name in double quotes");
        }
        // The name keeps the case it was typed in; nothing is folded to upper case here.
        return std::string(text_.substr(start, pos_ - start));
    }

    // TABLE or TABLE.COLUMN.
    std::pair<std::string, std::string> tableAndColumn(bool columnNeeded) {
        std::string table = name("table");
        std::string column;
        // The dot must follow the table's name directly, since no blanks are skipped before it.
        // After it name() does skip them, so T. C is read as a table and a column, but T .C is
        // not.
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            column = name("column");
        } else if (columnNeeded) {
            fail("a column is expected after the table's name, as in TABLE.COLUMN");
        }
        return {std::move(table), std::move(column)};
    }

    // The arrow between the two sides.
    void arrow() {
        skipBlanks();
        // substr shortens itself near the end of the text, so a value that stops early fails the
        // comparison instead of being read past its end.
        if (text_.substr(pos_, 2) != "->")
            fail("'->' is expected after the name, as in " + std::string(example()));
        pos_ += 2;
    }

    // A word of letters (any case), followed by a blank or the end.
    bool word(std::string_view w) {
        skipBlanks();
        // The subtraction cannot wrap, because pos_ never goes beyond the end of the text.
        if (text_.size() - pos_ < w.size() || !text::iequals(text_.substr(pos_, w.size()), w))
            return false;
        const size_t after = pos_ + w.size();
        // Keeps a longer word from passing for this one: "whereabouts" is not "where". pos_ has
        // not moved past the word yet, so a failed match consumes nothing but blanks.
        if (after < text_.size() && !isBlank(text_[after]))
            return false;
        pos_ = after;
        return true;
    }

    // arrow() quotes this text when the arrow is lacking, so it has to be set before arrow() is
    // called. It is kept as a view, which suits the string literals passed here.
    void example(std::string_view e) { example_ = e; }
    std::string_view example() const { return example_; }

private:
    std::string_view text_;
    std::string origin_;
    size_t pos_ = 0;
    std::string_view example_;
};

// The condition must stay one condition inside the parentheses the row query puts it in:
// its brackets balance and it ends no comment or statement, outside its quotes.
void checkCondition(std::string_view condition, ValueReader& reader) {
    int depth = 0;
    for (size_t i = 0; i < condition.size(); ++i) {
        const char c = condition[i];
        if (c == '\'' || c == '"') {
            // Looks for the same kind of quote, so brackets, semicolons and the other kind of
            // quote in between are jumped over: NAME = 'a;b)' passes.
            const size_t close = condition.find(c, i + 1);
            if (close == std::string_view::npos)
                reader.fail(std::string("the filter has a ") + (c == '\'' ? "text" : "name") +
                            " with no closing quote");
            i = close;  // a doubled quote closes and opens again
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Tested at each closing bracket, since a total of 0 at the end is not enough: "A = 1)
            // OR (B = 2" balances, yet its first bracket would close the parentheses around the
            // condition. Here depth falls to -1 and the filter is refused.
            if (--depth < 0)
                reader.fail("the filter closes a bracket it did not open");
        } else if (c == ';') {
            reader.fail("the filter holds a ';': it is one condition, not statements");
        } else if ((c == '-' && i + 1 < condition.size() && condition[i + 1] == '-') ||
                   (c == '/' && i + 1 < condition.size() && condition[i + 1] == '*')) {
            reader.fail("the filter holds a comment, which would hide what follows it");
        }
    }
    if (depth != 0)
        reader.fail("the filter opens a bracket it does not close");
}

std::string mysqlNewName(ValueReader& reader) {
    std::string name = reader.name("new");
    // Counts characters, not bytes: a name of 64 two-byte letters takes 128 bytes and still
    // passes.
    if (characters(name) > 64)
        reader.fail("the new name " + name + " is longer than MySQL's 64 characters");
    // back() needs a name that is not empty, which name() guarantees by failing on an empty one.
    // Only a quoted name can end with a blank.
    if (isBlank(name.back()))
        reader.fail("MySQL refuses a name that ends with a blank: \"" + name + "\"");
    return name;
}

std::string mysqlType(ValueReader& reader) {
    reader.skipBlanks();
    // The parser is given just the text and cannot tell which option it came from, so its Error is
    // caught and raised again through the reader, which puts the option's origin in front. The
    // returned type text starts with a blank.
    try {
        std::string type = " ";  // built in two steps: GCC 12 warns wrongly on " " + text
        type += parseMySqlColumnType(reader.rest()).text;
        return type;
    } catch (const Error& e) {
        reader.fail(e.what());
    }
}

bool sizedByPrecision(const std::string& type) {
    return type == "NUMBER" || type == "FLOAT";
}

bool sizedByLength(const std::string& type) {
    return type == "VARCHAR2" || type == "NVARCHAR2" || type == "CHAR" || type == "NCHAR" ||
           type == "RAW" || type == "VARCHAR";
}

std::optional<int64_t> sizeNumber(std::string_view text, int64_t low, int64_t high,
                                  ValueReader& reader) {
    const std::string t = text::trim(text);
    const std::optional<long long> n = text::toLongLong(t);
    // Text that is no number and a number out of range get the same message. As fail() throws, the
    // optional returned is always filled.
    if (!n || *n < low || *n > high) {
        reader.fail("'" + t + "' is no size from " + std::to_string(low) + " to " +
                    std::to_string(high));
    }
    return *n;
}

// Builds the pattern for the left side of a type rule. VARCHAR2(50) becomes the name VARCHAR2 with
// size 50, and NUMBER(12,2) the name NUMBER with size 12 and scale 2. A type without brackets, or
// one whose brackets are part of its name, stays whole in dataType with `sized` not set.
OracleTypePattern oracleSide(std::string_view side, ValueReader& reader) {
    std::string text;
    // Runs of blanks shrink to one space and letters become upper case, so "interval  day(2)"
    // turns into "INTERVAL DAY(2)". The tests on the name below rely on the upper case.
    for (const char c : text::trim(side)) {
        if (isBlank(c)) {
            if (!text.empty() && text.back() != ' ')
                text += ' ';
        } else {
            text += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    if (text.empty())
        reader.fail("an Oracle type is expected before '->'");
    // '*' is let through for NUMBER(*,0) and '-' for a negative scale, as in NUMBER(5,-2).
    if (!std::all_of(text.begin(), text.end(), [](char c) {
            return isBareNameChar(c) || c == ' ' || c == '(' || c == ')' || c == ',' || c == '*' ||
                   c == '-';
        }))
        reader.fail("'" + text + "' is no Oracle type name");
    OracleTypePattern p;
    p.dataType = text;
    const size_t open = text.find('(');
    if (open == std::string::npos)
        return p;
    const std::string name = text::trim(text.substr(0, open));
    if (!sizedByPrecision(name) && !sizedByLength(name))
        return p;  // TIMESTAMP(6), INTERVAL DAY(2) TO SECOND(6): the dictionary's own names
    // The next step drops the last character as the closing bracket, so it has to be one. In
    // VARCHAR2(50) the bracket opens at 8 and the length is 12, which leaves 12 - 8 - 2 = 2
    // characters, "50".
    if (text.back() != ')')
        reader.fail("the size of " + name + " must end with ')'");
    const std::string inside = text.substr(open + 1, text.size() - open - 2);
    p.dataType = name;
    p.sized = true;
    if (sizedByLength(name)) {
        p.size = sizeNumber(inside, 1, 32767, reader);
        return p;
    }
    const size_t comma = inside.find(',');
    // Without a comma `comma` is npos, and substr then takes everything inside the brackets.
    const std::string precision = text::trim(inside.substr(0, comma));
    // For '*' the size stays empty, which later matches only a column that has no precision.
    if (precision != "*")
        p.size = sizeNumber(precision, 1, name == "NUMBER" ? 38 : 126, reader);
    if (comma != std::string::npos)
        p.scale = sizeNumber(inside.substr(comma + 1), -84, 127, reader);
    else if (precision == "*")
        reader.fail("NUMBER(*) needs a scale, as in NUMBER(*,0)");
    else
        p.scale = 0;
    return p;
}

}  // namespace

// Writes a name so that ValueReader::name reads the same name back: ORDERS stays bare, while A"B
// becomes "A""B" in quotes.
std::string optionName(std::string_view name) {
    if (!name.empty() && std::all_of(name.begin(), name.end(), isBareNameChar))
        return std::string(name);
    std::string out = "\"";
    for (const char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Gives 0 when no line is of this kind. `kind` is compared exactly, so it must be spelled in lower
// case as in kKinds; the keys themselves may be in any case.
long highestOptionNumber(const std::vector<OptionLine>& lines, std::string_view kind) {
    long highest = 0;
    for (const OptionLine& line : lines) {
        const auto parts = keyParts(line.key);
        if (parts && kKinds[parts->first].word == kind)
            highest = std::max(highest, parts->second);
    }
    return highest;
}

bool isOptionKey(std::string_view key) {
    return keyParts(key).has_value();
}

std::string optionOrigin(const OptionLine& line) {
    if (line.line == 0)
        return line.key;
    return "at line " + std::to_string(line.line) + " (" + line.key + ")";
}

std::vector<OptionLine> optionLinesOf(const KeyValueList& file) {
    return optionLinesOf(file.lines(), true);
}

std::vector<OptionLine> optionLinesOf(const std::vector<std::string>& lines, bool numbered) {
    // Ordered by kind and then by number as a number, so filter2 comes before filter10 wherever
    // the two stand in the input.
    std::map<std::pair<size_t, long>, OptionLine> found;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only the first '=' divides key from value, so a condition may hold more of them. The key
        // is not trimmed: "filter1 =" has a blank after its number and is passed over as no option
        // key.
        const size_t eq = lines[i].find('=');
        if (eq == std::string::npos)
            continue;
        const std::string_view key = std::string_view(lines[i]).substr(0, eq);
        const auto parts = keyParts(key);
        if (!parts)
            continue;
        // Lines count from 1, which leaves 0 free to mean that there is no line number.
        OptionLine option{text::toLowerAscii(key), lines[i].substr(eq + 1), numbered ? i + 1 : 0};
        const auto [at, fresh] = found.emplace(*parts, option);
        // emplace keeps the earlier entry when the key is there already, so at->second still tells
        // where the option was first given. Filter1 and filter1 count as the same key.
        if (!fresh) {
            throw Error("Table option " + optionOrigin(option) + ": the key " + option.key +
                        " is given " + optionOrigin(at->second) + " already");
        }
    }
    std::vector<OptionLine> out;
    for (auto& [parts, option] : found)
        out.push_back(std::move(option));
    return out;
}

CopyOption readOption(const OptionLine& line) {
    CopyOption option;
    option.origin = optionOrigin(line);
    // The line must carry an option key, as those from optionLinesOf do. For any other key value()
    // throws std::bad_optional_access, not an Error that names the option.
    option.kind = kKinds[keyParts(line.key).value().first].kind;
    ValueReader reader(line.value, option.origin);
    switch (option.kind) {
        case OptionKind::Filter: {
            reader.example("TABLE where CONDITION");
            option.table = reader.name("table");
            if (!reader.word("where"))
                reader.fail(
                    "'where' and a condition are expected after the table's name, as in "
                    "ORDERS where ORDER_DATE >= DATE '2026-01-01'");
            // All that follows "where" is the condition, so nothing can come after it and no
            // atEnd() test is needed.
            option.text = text::trim(reader.rest());
            if (option.text.empty())
                reader.fail("the condition after 'where' is empty");
            checkCondition(option.text, reader);
            return option;
        }
        // No example is set, because arrow() is what quotes it and this form has no arrow.
        case OptionKind::LeaveOut:
            std::tie(option.table, option.column) = reader.tableAndColumn(true);
            if (!reader.atEnd())
                reader.fail("one column is left out a line; '" + std::string(reader.rest()) +
                            "' follows it");
            return option;
        case OptionKind::Rename:
            reader.example("TABLE -> NEW_NAME, or TABLE.COLUMN -> NEW_NAME");
            // The column is optional here: when it comes back empty, the new name is for the table
            // itself.
            std::tie(option.table, option.column) = reader.tableAndColumn(false);
            reader.arrow();
            option.text = mysqlNewName(reader);
            if (!reader.atEnd())
                reader.fail("'" + std::string(reader.rest()) + "' follows the new name");
            return option;
        case OptionKind::ColumnType:
            reader.example("TABLE.COLUMN -> decimal(20,4)");
            std::tie(option.table, option.column) = reader.tableAndColumn(true);
            reader.arrow();
            // mysqlType hands the whole remainder to the type parser, so text after the type is
            // the parser's to judge.
            option.text = mysqlType(reader);
            return option;
        case OptionKind::TypeRule: {
            // The left side is a type such as NUMBER(12,2), which name() would stop reading at the
            // bracket, so the value is cut at its first arrow instead. `reader` then only reports
            // errors of the left half; the right half gets a reader of its own with the same
            // origin.
            const size_t arrow = line.value.find("->");
            if (arrow == std::string::npos)
                reader.fail(
                    "'->' is expected between the Oracle type and the MySQL type, as in "
                    "NUMBER -> decimal(38,10)");
            option.pattern = oracleSide(std::string_view(line.value).substr(0, arrow), reader);
            ValueReader right(std::string_view(line.value).substr(arrow + 2), option.origin);
            option.text = mysqlType(right);
            return option;
        }
    }
    return option;
}

bool typePatternMatches(const OracleTypePattern& pattern, std::string_view dataType,
                        const std::optional<int64_t>& length,
                        const std::optional<int64_t>& precision,
                        const std::optional<int64_t>& scale) {
    if (!text::iequals(pattern.dataType, dataType))
        return false;
    // An unsized pattern takes a type at any size, so VARCHAR2 covers both VARCHAR2(10) and
    // VARCHAR2(4000). NUMBER is the exception: it matches only a column with neither precision nor
    // scale and leaves NUMBER(10,2) alone.
    if (!pattern.sized)
        return pattern.dataType != "NUMBER" || (!precision && !scale);
    if (sizedByLength(pattern.dataType))
        return length == pattern.size;
    // Two empty optionals are equal, so NUMBER(*,0) matches a column without a precision whose
    // scale is 0. A pattern from NUMBER(5) carries scale 0 and does not match NUMBER(5,2).
    return precision == pattern.size && scale == pattern.scale;
}

}  // namespace qm::engine
