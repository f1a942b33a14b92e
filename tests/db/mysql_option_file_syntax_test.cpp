// One MySQL option file read line by line. Each case's expected reading is what the mysql
// tools read; on Linux a second test asks my_print_defaults (mariadb-client) for the same
// files, so the table is checked against the real client and not only against our belief.
// Without the tool that test is skipped, except under CI=true, where the tool must be there.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "db/mysql/mysql_option_file_syntax.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/text.h"
#include "support/child_process.h"
#include "support/mysql_server.h"
#include "support/test_env.h"

namespace qm::test {
namespace {

using db::mysql::readOptionEntries;

class OptionFileSyntaxTest : public ::testing::Test {
protected:
    struct Case {
        const char* what;
        std::string file;
        std::optional<std::string> read;  // what [client] holds; nothing: the file is refused
        // The mysql tools only print an error for an included file they refuse, and read on
        // without the rest of it. Refused here: a setting such as ssl-mode=REQUIRED in it
        // would otherwise be lost without a word in the window.
        bool clientReadsOn = false;
    };

    std::filesystem::path write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = scratch.path() / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        // The mysql tools pass over a file that anyone may write.
        using std::filesystem::perms;
        std::filesystem::permissions(
            p, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
        return p;
    }
    std::string dir() const { return platform::utf8Of(scratch.path()); }

    // The files the cases include.
    void writeIncludedFiles() {
        write("inc/a.cnf", "[client]\nfrom-a = 1 # kept apart\n");
        write("inc/b.cnf", "[CLIENT]\nfrom-b\n");
        write("inc/c.txt", "[client]\nnot-a-cnf = 1\n");
        write("other.cnf", "  [client]\nincluded = 'yes'\n[mysqld]\nserver = 1\n");
        write("nogroup.cnf", "orphan = 1\n");
        write("badinclude.cnf", "[client]\n!includedir " + dir() + "/none\n");
    }

    std::vector<Case> cases() const {
        const std::string g = "[client]\n";
        return {
            {"a quoted value and a comment", g + "password = \"pa ss#1\" # comment\n",
             "--password=pa ss#1\n"},
            {"a '#' without a blank before it", g + "password = Zq7pa#ss2\n", "--password=Zq7pa\n"},
            {"a quoted value and a comment after blanks",
             g + "ssl-mode = \"REQUIRED\"  # comment\n", "--ssl-mode=REQUIRED\n"},
            {"single quotes", g + "p = 'a \"b\" #c'\n", "--p=a \"b\" #c\n"},
            {"a quote left open keeps '#'", g + "p = it's # x\n", "--p=it's # x\n"},
            {"an escaped quote inside quotes", g + "p = \"a\\\"#b\" # c\n", "--p=a\"#b\n"},
            {"a backslash outside quotes escapes no '#'", g + "p = a\\#b\n", "--p=a\\\n"},
            {"quotes that do not enclose the value",
             g + "p = \"a\" \"b\"\nq = \"a\"b\nr = a\"b\"c\n",
             "--p=a\" \"b\n--q=\"a\"b\n--r=a\"b\"c\n"},
            {"a lone quote and empty quotes", g + "p = \"\nq = ''\n", "--p=\"\n--q=\n"},
            {"a doubled backslash", g + "p = \"back\\\\slash\"\n", "--p=back\\slash\n"},
            {"escapes without quotes", g + "p = tab\\there\n", "--p=tab\there\n"},
            {"every escape", g + "p = a\\sb\\nc\\rd\\be\\\"f\\'g\\\\h\\zi\\\n",
             "--p=a b\nc\rd\be\"f'g\\h\\zi\\\n"},
            {"blanks around key, '=' and value", g + "  \tp  =  a b  \t\n", "--p=a b\n"},
            {"a second '='", g + "p == v\n", "--p== v\n"},
            {"an empty value", g + "p =\n", "--p=\n"},
            {"a key without a value", g + "p\nq # comment\nus#er = a\n", "--p\n--q\n--us\n"},
            {"skip- and loose- as written", g + "skip-ssl\nloose-ssl-mode = REQUIRED\n",
             "--skip-ssl\n--loose-ssl-mode=REQUIRED\n"},
            {"';' within a value", g + "p = x ; y\n", "--p=x ; y\n"},
            {"comment lines and blank lines", "# one\n\n   ; two\n" + g + "  # three\np = 1\n",
             "--p=1\n"},
            {"CRLF line ends", "[client]\r\np = \"a\"\r\nq\r\n", "--p=a\n--q\n"},
            {"group names", "[CLIENT]\np=1\n[ client]\nq=2\n[client ] text\nr=3\n[mysqld]\ns=4\n",
             "--p=1\n--r=3\n"},
            {"!include", g + "!include " + dir() + "/other.cnf\nafter = 1\n",
             "--included=yes\n--after=1\n"},
            {"!include after blanks", "  !  include " + dir() + "/other.cnf  \n",
             "--included=yes\n"},
            {"!include of a file that is not there",
             "!include " + dir() + "/none.cnf\n" + g + "p=1\n", "--p=1\n"},
            {"!includedir reads *.cnf in name order", g + "!includedir " + dir() + "/inc\n",
             "--from-a=1\n--from-b\n"},
            {"an unknown directive", g + "!includes x\n!foo\np=1\n", "--p=1\n"},
            // Refused by the mysql tools, so refused here.
            {"an option before any group", "ssl-mode = REQUIRED\n" + g, std::nullopt},
            {"a group without its ']'", "[client\np=1\n", std::nullopt},
            {"a byte-order mark", "\xEF\xBB\xBF[client]\np=1\n", std::nullopt},
            {"!include without a file", g + "!include\n", std::nullopt},
            {"!includedir without a folder", g + "!includedir   \n", std::nullopt},
            {"!includedir of a folder that is not there", g + "!includedir " + dir() + "/none\n",
             std::nullopt},
            {"an included file with an option before any group",
             g + "!include " + dir() + "/nogroup.cnf\np = 1\n", std::nullopt, true},
            {"an included file's !includedir of a folder that is not there",
             g + "!include " + dir() + "/badinclude.cnf\np = 1\n", std::nullopt, true},
        };
    }

    ScratchDir scratch;
};

// The options of [client] as my_print_defaults prints them: "--key=value" or "--key", one
// a line; nothing when the file is refused.
std::optional<std::string> ourReading(const std::filesystem::path& file) {
    std::string printed;
    try {
        for (const auto& entry : readOptionEntries(file)) {
            if (text::iequals(entry.group, "client"))
                printed += "--" + entry.key + (entry.value ? "=" + *entry.value : "") + "\n";
        }
    } catch (const Error&) {
        return std::nullopt;
    }
    return printed;
}

TEST_F(OptionFileSyntaxTest, ReadAsTheMysqlToolsReadIt) {
    writeIncludedFiles();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ourReading(write("case.cnf", c.file)), c.read);
    }
    // Different on purpose: the mysql tools also drop a byte 0xA0 at either end of a value,
    // here the last byte of the UTF-8 "à".
    EXPECT_EQ(ourReading(write("case.cnf", "[client]\np = voil\xC3\xA0\n")), "--p=voil\xC3\xA0\n");
}

#ifndef _WIN32
std::optional<std::filesystem::path> printDefaultsTool() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        for (const char* name : {"my_print_defaults", "mariadb-print-defaults"}) {
            const std::filesystem::path tool = std::filesystem::path(dir) / name;
            if (!dir.empty() && ::access(tool.c_str(), X_OK) == 0)
                return tool;
        }
    }
    return std::nullopt;
}

// The table above is what the real client reads: the [client] options my_print_defaults
// prints, or its refusal of the file.
TEST_F(OptionFileSyntaxTest, TheClientReadsTheSame) {
    const std::optional<std::filesystem::path> tool = printDefaultsTool();
    if (!tool) {
        if (onCi())
            FAIL() << "my_print_defaults (mariadb-client) is missing under CI";
        GTEST_SKIP() << "my_print_defaults (mariadb-client) is not installed";
    }
    writeIncludedFiles();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = write("case.cnf", c.file);
        const ChildResult r =
            runChild({tool->string(), "--defaults-file=" + file.string(), "client"}, {},
                     scratch.path(), scratch.path());
        if (c.clientReadsOn) {
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_NE(r.err, "") << "the client said nothing of the included file";
        } else {
            EXPECT_EQ(r.exitCode == 0 ? std::optional<std::string>(r.out) : std::nullopt, c.read)
                << r.err;
        }
    }
}
#endif

TEST_F(OptionFileSyntaxTest, ARefusedFileIsNamedWithItsLine) {
    struct Refusal {
        std::string file;
        std::string named;  // the file the message names
        std::string says;
    };
    const std::string main = platform::utf8Of(scratch.path() / "main.cnf");
    const std::string nogroup = dir() + "/nogroup.cnf";
    write("nogroup.cnf", "# the user's own\n\npassword = Secret#1\n");
    const Refusal refusals[] = {
        {"ssl-mode = REQUIRED\n[client]\n", main,
         "line 1: an option before any [group] heading (put it under [client] or [quillmere])"},
        {"[client]\n\n[quillmere\n", main, "line 3: a group heading without its closing ']'"},
        {"\xEF\xBB\xBF[client]\n", main, "line 1: a byte-order mark (save the file without it)"},
        {"[client]\n!include\n", main, "line 2: !include names no file"},
        {"[client]\np=1\n!include " + nogroup + "\n", nogroup,
         "line 3: an option before any [group] heading"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.file);
        try {
            readOptionEntries(write("main.cnf", r.file));
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("The MySQL option file \"" + r.named + "\", " + r.says),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find("the mysql tools refuse such a file too"), std::string::npos)
                << message;
            EXPECT_EQ(message.find("Secret"), std::string::npos) << "a password in a message";
        }
    }
}

}  // namespace
}  // namespace qm::test
