// A user's column type: one MySQL type, written again canonically, or refused with a reason.
#include "engine/schema/mysql_column_type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "platform/error.h"

namespace qm::engine {
namespace {

// Gives column types, as a user might write them, to parseMySqlColumnType and checks the text it
// returns or the Error it throws. Two tables of cases cover accepted spellings with their
// canonical form and refused ones with a part of the message. Two more tests bound the length of a
// message for very long input and try thousands of generated texts. One rule runs through the
// accepted cases: parsing a canonical text again must give the same text.
TEST(MySqlColumnTypeTest, AcceptsOneTypeAndWritesItCanonically) {
    struct Case {
        std::string written;
        // Null means that the written text is already canonical. The case with a 64-character name
        // uses it, as its text is put together at run time.
        const char* canonical;
    };
    // The cases fix what is normalised: lower case, single blanks, no leading zeros (0020 becomes
    // 20), unsigned before zerofill, character set before collate, and charset spelled out.
    // Synonyms such as numeric, dec and fixed stay as written. Several sizes sit right on their
    // limit, such as 65 digits, 65535 characters and 64 bits.
    const Case cases[] = {
        {"decimal(20,4)", "decimal(20,4)"},
        {"DECIMAL( 20 , 4 )", "decimal(20,4)"},
        {"  Numeric(65,30)  ", "numeric(65,30)"},
        {"dec(1,1)", "dec(1,1)"},
        {"fixed(10)", "fixed(10)"},
        {"decimal(0020,004)", "decimal(20,4)"},
        {"decimal", "decimal"},
        {"int", "int"},
        {"INT(10) UNSIGNED", "int(10) unsigned"},
        {"int\t(11)\tunsigned", "int(11) unsigned"},
        {"int(10)unsigned", "int(10) unsigned"},
        {"bigint zerofill unsigned", "bigint unsigned zerofill"},
        {"tinyint(1) signed", "tinyint(1) signed"},
        {"integer(255)", "integer(255)"},
        {"smallint", "smallint"},
        {"mediumint(8)", "mediumint(8)"},
        {"float", "float"},
        {"float(53)", "float(53)"},
        {"float(7,3) unsigned", "float(7,3) unsigned"},
        {"double", "double"},
        {"Double   Precision(16,4)", "double precision(16,4)"},
        {"real(10,2)", "real(10,2)"},
        {"bit(64)", "bit(64)"},
        {"bool", "bool"},
        {"BOOLEAN", "boolean"},
        {"date", "date"},
        {"time(0)", "time(0)"},
        {"datetime(6)", "datetime(6)"},
        {"timestamp", "timestamp"},
        {"year(4)", "year(4)"},
        {"char", "char"},
        {"char(0)", "char(0)"},
        {"varchar(65535)", "varchar(65535)"},
        {"VARCHAR(100) CHARACTER SET latin1 COLLATE latin1_bin",
         "varchar(100) character set latin1 collate latin1_bin"},
        {"varchar(10) collate utf8mb4_bin charset UTF8MB4",
         "varchar(10) character set utf8mb4 collate utf8mb4_bin"},
        {"char(3) charset binary", "char(3) character set binary"},
        {"binary(16)", "binary(16)"},
        {"varbinary(1)", "varbinary(1)"},
        {"text(4294967295)", "text(4294967295)"},
        {"mediumtext collate utf8mb4_unicode_ci", "mediumtext collate utf8mb4_unicode_ci"},
        {"tinytext", "tinytext"},
        {"longtext character set utf8mb4", "longtext character set utf8mb4"},
        {"blob(1000)", "blob(1000)"},
        {"tinyblob", "tinyblob"},
        {"longblob", "longblob"},
        {"json", "json"},
        {"text collate " + std::string(64, 'x'), nullptr},  // the longest name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // Catching Error inside the loop reports a refused case and lets the remaining ones run.
        try {
            const std::string text = parseMySqlColumnType(c.written).text;
            EXPECT_EQ(text, c.canonical ? std::string(c.canonical) : c.written);
            // The canonical text is itself accepted, unchanged.
            EXPECT_EQ(parseMySqlColumnType(text).text, text);
        } catch (const Error& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Many cases lie one step past a limit that the accepted ones reach: decimal(66,2) against 65,
// varchar(65536) against 65535, a name of 65 characters against 64. Together the two tables pin
// each such limit from both sides.
TEST(MySqlColumnTypeTest, RefusesAnythingButOneTypeAndSaysWhy) {
    struct Case {
        // A std::string because one case holds a zero byte: built with length 4, it keeps the byte
        // after "int". As a plain C string it would end there and read as a valid int.
        std::string written;
        const char* problem;  // a part the message must hold
    };
    // Where several rules are broken, the expected part also fixes which one is reported. The
    // twenty nines of one varchar do not fit in 64 bits, so the message has to repeat the digits
    // as written rather than a wrapped number.
    const Case cases[] = {
        {"", "cannot be empty"},
        {" \t ", "cannot be empty"},
        {"decimal(20,4) default 1",
         "'decimal(20,4) default 1' is not one MySQL column type: 'default' cannot follow it"},
        {"int, x int", "',' cannot follow it"},
        {"int) engine=myisam; drop table t; --", "')' cannot follow it"},
        {"varchar(10) default 'a'", "'default' cannot follow it"},
        {"int /* c */", "a comment ('/*')"},
        {"int -- c", "a comment ('--')"},
        {"int # c", "a comment ('#')"},
        {"int comment 'x'", "'comment' cannot follow it"},
        {"int not null", "'not' cannot follow it"},
        {"int null", "'null' cannot follow it"},
        {"int auto_increment", "'auto_increment' cannot follow it"},
        {"int primary key", "'primary' cannot follow it"},
        {"int generated always as (1)", "'generated' cannot follow it"},
        {"int check (x > 0)", "'check' cannot follow it"},
        {"int;", "';' cannot follow it"},
        {"`int`", "a backtick"},
        {"\"int\"", "a quote (\")"},
        {"text character set 'x'", "a quote (')"},
        {"text character latin1", "'character' must be followed by 'set'"},
        {"text charset", "'charset' needs a name"},
        {"text collate ,", "expected a name after 'collate', found ','"},
        {"text collate " + std::string(65, 'x'), "longer than 64 characters"},
        {"text charset default", "'default' cannot be the name after 'charset'"},
        {"text character set collate collate x",
         "'collate' cannot be the name after 'character set'"},
        {"text charset a charset b", "character set is written twice"},
        {"text collate a collate b", "'collate' is written twice"},
        {"decimal(66,2)", "the precision of 'decimal' must be 1 to 65, not 66"},
        {"decimal(0)", "the precision of 'decimal' must be 1 to 65, not 0"},
        {"decimal(40,31)", "the scale of 'decimal' must be 0 to 30, not 31"},
        {"decimal(10,11)", "the scale of 'decimal' (11) cannot exceed its precision (10)"},
        {"decimal(10,2,1)", "at most two numbers"},
        {"decimal(-1)", "plain digits, without a sign"},
        {"decimal(+5)", "plain digits, without a sign"},
        {"decimal(1e5)", "'1e5' is not a number written in plain digits"},
        {"decimal(10.2)", "expected ')' in the size of 'decimal', found '.'"},
        {"decimal()", "expected a number in the size of 'decimal', found ')'"},
        {"decimal(10", "the '(' is not closed"},
        {"decimal(10,", "the '(' is not closed"},
        {"varchar(99999999999999999999)", "must be 1 to 65535, not 99999999999999999999"},
        {"varchar(" + std::string(500, '9') + ")", "must be 1 to 65535, not 999"},
        {"varchar(65536)", "must be 1 to 65535, not 65536"},
        {"varchar(0)", "must be 1 to 65535, not 0"},
        {"varchar", "'varchar' needs a length, as in varchar(100)"},
        {"varbinary", "'varbinary' needs a length"},
        {"char(256)", "the length of 'char' must be 0 to 255, not 256"},
        {"text(4294967296)", "must be 1 to 4294967295, not 4294967296"},
        {"int(0)", "the display width of 'int' must be 1 to 255, not 0"},
        {"int(10,2)", "'int' takes one number in its size, not two"},
        {"int(10)(5)", "a type has one size clause"},
        {"int unsigned(10)", "a type has one size clause"},
        {"int unsigned unsigned", "'unsigned' is written twice"},
        {"int signed unsigned", "'unsigned' cannot follow 'signed'"},
        {"int zerofill zerofill", "'zerofill' is written twice"},
        {"int charset latin1", "'character set' applies only to character types, not to 'int'"},
        {"varchar(10) unsigned", "'unsigned' applies only to numeric types, not to 'varchar'"},
        {"blob collate x", "'collate' applies only to character types, not to 'blob'"},
        {"bit(65)", "the number of bits of 'bit' must be 1 to 64, not 65"},
        {"datetime(7)", "the fractional-second digits of 'datetime' must be 0 to 6, not 7"},
        {"year(2)", "the display width of 'year' must be 4, not 2"},
        {"double(10)", "'double' takes two numbers in its size"},
        {"real(10)", "'real' takes two numbers in its size"},
        {"float(54)", "must be 0 to 53, not 54"},
        {"float(256,2)", "must be 1 to 255, not 256"},
        {"date(3)", "'date' takes no size"},
        {"json(1)", "'json' takes no size"},
        {"enum('a')", "enum and set types are not offered"},
        {"SET('a','b')", "enum and set types are not offered"},
        {"geometry", "'geometry' is not a MySQL column type this program offers"},
        {"(int)", "a column type starts with its name, not with '('"},
        {"int\nnot null", "a control character (\\x0a)"},
        {std::string("int\0", 4), "a control character (\\x00)"},
        {"int \xc3\xa9", "a character outside ASCII (\\xc3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        try {
            const std::string text = parseMySqlColumnType(c.written).text;
            // Reached when nothing was thrown, so an accepted text is the failure here, and the
            // message shows what it was turned into.
            ADD_FAILURE() << "accepted as [" << text << "]";
        } catch (const Error& e) {
            // Looks for a part of the message, so the words around it may change without breaking
            // the case.
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

TEST(MySqlColumnTypeTest, MessagesQuoteLittleOfAnyText) {
    // The type at the front is valid, so the complaint is about a word of 100000 characters, which
    // the message must not repeat in full.
    const std::string long_text = "varchar(10) " + std::string(100000, 'x');
    try {
        parseMySqlColumnType(long_text);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        const std::string message = e.what();
        // The message may quote the start of the input, but has to cut it and mark the cut with
        // dots before the closing quote.
        EXPECT_LT(message.size(), 200U) << message;
        EXPECT_NE(message.find("'varchar(10) xxx"), std::string::npos) << message;
        EXPECT_NE(message.find("...'"), std::string::npos) << message;
    }
}

// Texts built from pieces of types, hostile characters and every byte: each is accepted
// only as text made of keywords, digits, names, "(", ")", "," and single blanks, or refused
// with qm::Error.
TEST(MySqlColumnTypeTest, AnyTextIsAcceptedCanonicallyOrRefused) {
    // Mixes words of valid types with quotes, comment signs and a byte outside ASCII, so that some
    // texts parse and many do not. "default" is among them because it must never get through.
    const char* pieces[] = {"int",     "varchar", "decimal", "double", "precision", "(",
                            ")",       ",",       "10",      "2",      "unsigned",  "zerofill",
                            "charset", "collate", "latin1",  " ",      "\t",        "'",
                            ";",       "--",      "/*",      "#",      "\xff",      "default"};
    // A fixed seed makes the same texts in each run, so a failure can be repeated and the count of
    // accepted texts stays steady.
    uint32_t seed = 12345;
    // A linear congruential generator: the unsigned arithmetic wraps at 32 bits by definition. The
    // result comes from the upper 16 bits, as the low bits of such a generator repeat quickly. The
    // bound must not be 0, and above 65536 some values would never come up.
    const auto random = [&seed](uint32_t below) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) % below;
    };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const uint32_t count = 1 + random(8);
        for (uint32_t i = 0; i < count; ++i) {
            // About one piece in ten is a single byte of any value, zero and control characters
            // included.
            if (random(10) == 0)
                text += static_cast<char>(random(256));
            else
                text += pieces[random(std::size(pieces))];
        }
        try {
            const std::string canonical = parseMySqlColumnType(text).text;
            ++accepted;
            // Quotes, semicolons, comment signs, capitals and control characters are all outside
            // this set, so an accepted text cannot carry them into a statement.
            EXPECT_EQ(canonical.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_(), "),
                      std::string::npos)
                << text;
            EXPECT_EQ(canonical.find("  "), std::string::npos) << text;
            EXPECT_EQ(canonical.find("default"), std::string::npos) << text;
            // Parsing the canonical text once more must neither fail nor change it; an Error
            // thrown here would land in the catch below and pass as a refusal.
            EXPECT_EQ(parseMySqlColumnType(canonical).text, canonical) << text;
        } catch (const Error& e) {
            // A refusal must be an Error with a short message. An exception of another type is not
            // caught and fails the test.
            EXPECT_LT(std::string(e.what()).size(), 300U) << e.what();
        }
    }
    // Guards against a parser that refuses everything, which would pass the loop without one check
    // of a canonical text.
    EXPECT_GT(accepted, 100);  // about 350 with this seed
}

}  // namespace
}  // namespace qm::engine
