/*
 * Turns one option file, and the files it includes, into a flat list of group, key and value
 * entries. Reader::read goes line by line: a '!' line goes through directive and may recurse into
 * read, a '[' line sets the current group, and an option line loses its comment, then its blanks,
 * then its quotes and escapes. Nested reads append to the same vector, so included options land
 * where the directive stands. The group is local to each read, so an included file needs its own
 * heading. A refused line throws, and the entries gathered so far are lost.
 */
#include "db/mysql/mysql_option_file_syntax.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "platform/error.h"
#include "platform/system_text.h"

namespace qm::db::mysql {

namespace {

// The top file has depth 0. A file at depth 10 is still read but its own '!' lines are skipped,
// which is what stops a file that includes itself.
constexpr int kMostIncludeDepth = 10;
constexpr std::string_view kIncludeDir = "includedir";
constexpr std::string_view kInclude = "include";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
#ifdef _WIN32
constexpr const char* kIncludedExtensions[] = {".ini", ".cnf"};
#else
constexpr const char* kIncludedExtensions[] = {".cnf"};
#endif

// Written out because std::isspace depends on the locale and must not be given the negative char
// values that UTF-8 bytes can have.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view withoutLeadingBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view withoutTrailingBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view trimmed(std::string_view s) {
    return withoutTrailingBlanks(withoutLeadingBlanks(s));
}

// The line up to its comment. Quotes are followed from the start of the line, key
// included, as the mysql tools do; a backslash escapes a quote only inside quotes.
std::string_view withoutComment(std::string_view line) {
    char quote = 0;
    bool escaped = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if ((c == '\'' || c == '"') && !escaped) {
            if (quote == 0)
                quote = c;
            else if (quote == c)
                quote = 0;
        }
        if (quote == 0 && c == '#')
            return line.substr(0, i);
        // A backslash that is itself escaped does not escape what follows: after "a\\" the closing
        // quote counts, so a '#' behind it starts a comment.
        escaped = quote != 0 && c == '\\' && !escaped;
    }
    return line;
}

// Expects trimmed text, as quotes are looked for at the very ends. They come off before the
// escapes are resolved.
std::string valueOf(std::string_view text) {
    // The size check keeps a lone quote from serving as both ends, where size() - 2 would wrap
    // around.
    if (text.size() > 1 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    std::string value;
    value.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept; this also keeps the ++i
        // below within the text.
        if (text[i] != '\\' || i + 1 == text.size()) {
            value += text[i];
            continue;
        }
        const char escaped = text[++i];
        switch (escaped) {
            case 'n':
                value += '\n';
                break;
            case 't':
                value += '\t';
                break;
            case 'r':
                value += '\r';
                break;
            case 'b':
                value += '\b';
                break;
            case 's':
                value += ' ';
                break;
            case '"':
            case '\'':
            case '\\':
                value += escaped;
                break;
            // Both characters stay, so C:\data is unchanged, while C:\new gets a line feed in
            // place of \n.
            default:
                value += '\\';
                value += escaped;
                break;
        }
    }
    return value;
}

// The argument of a directive such as "include FILE", when `directive` is that one.
std::optional<std::string_view> argumentOf(std::string_view directive, std::string_view keyword) {
    // "includedir /x" also starts with "include", but the rest then begins with 'd', not a blank,
    // so it is no match. A keyword alone gives an empty argument, which the caller refuses, and
    // not nullopt.
    if (!directive.starts_with(keyword))
        return std::nullopt;
    const std::string_view rest = directive.substr(keyword.size());
    if (!rest.empty() && !isBlank(rest.front()))
        return std::nullopt;  // another word, such as "includes"
    return trimmed(rest);
}

class Reader {
public:
    std::vector<OptionEntry> entries;

    void read(const std::filesystem::path& file, int depth) {
        std::ifstream in(file);
        if (!in)
            return;
        bool inGroup = false;
        std::string group;
        std::string text;
        unsigned line = 0;
        while (std::getline(in, text)) {
            ++line;
            // A view into `text`, valid until the next getline; what outlives the line is copied
            // into strings. The carriage return of a CRLF line counts as a blank and goes with the
            // trimming.
            const std::string_view t = withoutLeadingBlanks(text);
            if (t.empty() || t.front() == '#' || t.front() == ';')
                continue;
            if (t.front() == '!') {
                if (depth < kMostIncludeDepth)
                    directive(withoutLeadingBlanks(t.substr(1)), file, line, depth);
                continue;
            }
            if (t.front() == '[') {
                const size_t close = t.find(']');
                if (close == std::string_view::npos)
                    refuse(file, line, "a group heading without its closing ']'");
                group = withoutTrailingBlanks(t.substr(1, close - 1));
                inGroup = true;
                continue;
            }
            // A flag and not group.empty(), because "[]" is a heading with an empty name.
            if (!inGroup) {
                // Some editors of Windows begin a UTF-8 file so, and the heading is then
                // not seen.
                if (line == 1 && t.starts_with(kByteOrderMark))
                    refuse(file, line, "a byte-order mark (save the file without it)");
                // The option's own text is not named: it may be a password.
                refuse(file, line,
                       "an option before any [group] heading (put it under [client] or "
                       "[quillmere])");
            }
            const std::string_view option = withoutComment(t);
            // The first '=' splits, so "a=b=c" has the value "b=c". Without one, eq is npos and
            // the whole option becomes the key.
            const size_t eq = option.find('=');
            OptionEntry entry{group, std::string(withoutTrailingBlanks(option.substr(0, eq))),
                              std::nullopt};
            // "key=" gets an empty value here, which stays distinct from a key without '='.
            if (eq != std::string_view::npos)
                entry.value = valueOf(trimmed(option.substr(eq + 1)));
            entries.push_back(std::move(entry));
        }
    }

private:
    // Must not return: read goes on to use the position of ']' after its check, which would be
    // npos.
    [[noreturn]] static void refuse(const std::filesystem::path& file, unsigned line,
                                    const std::string& what) {
        throw Error("The MySQL option file \"" + platform::utf8Of(file) + "\", line " +
                    std::to_string(line) + ": " + what +
                    "; the mysql tools refuse such a file too");
    }

    void directive(std::string_view d, const std::filesystem::path& file, unsigned line,
                   int depth) {
        if (const auto dir = argumentOf(d, kIncludeDir)) {
            if (dir->empty())
                refuse(file, line, "!includedir names no folder");
            includeDir(*dir, file, line, depth);
        } else if (const auto included = argumentOf(d, kInclude)) {
            if (included->empty())
                refuse(file, line, "!include names no file");
            read(platform::pathFromUtf8(*included), depth + 1);
        }
        // Any other directive is passed over, as the mysql tools do.
    }

    void includeDir(std::string_view name, const std::filesystem::path& file, unsigned line,
                    int depth) {
        const std::filesystem::path dir = platform::pathFromUtf8(name);
        // With an error code the iterator reports failures here instead of throwing, so that they
        // can be refused with the file and line below.
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::filesystem::path extension = it->path().extension();
            if (std::any_of(std::begin(kIncludedExtensions), std::end(kIncludedExtensions),
                            [&](const char* e) { return extension == e; }))
                files.push_back(it->path());
        }
        if (ec) {
            refuse(file, line,
                   "the folder \"" + std::string(name) + "\" of !includedir cannot be read (" +
                       ec.message() + ")");
        }
        // Directory order is unspecified; sorting fixes which file's options come later.
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            read(f, depth + 1);
    }
};

}  // namespace

std::vector<OptionEntry> readOptionEntries(const std::filesystem::path& file) {
    Reader reader;
    reader.read(file, 0);
    return std::move(reader.entries);
}

}  // namespace qm::db::mysql
