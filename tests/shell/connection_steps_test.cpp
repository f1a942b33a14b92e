/*
 * Presses Next on the connection steps and checks the parameter lines an attempt carried, the step
 * reached and the texts shown. Leaving step 2 connects to Oracle, leaving step 3 connects to
 * MySQL, and leaving step 4 reads the source's table names into the list of step 5. Tests build
 * the form, walk on with goToStep, change controls by name and move again. The shared
 * `connections` records attempts and can be told to fail a driver kind; a failure keeps the form
 * on its step and puts its text in ui.errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "db/driver.h"
#include "platform/system_text.h"
#include "wizard_fixture.h"

namespace qm::test {
namespace {

using db::DriverKind;
using Lines = std::vector<std::string>;

class ConnectionStepsTest : public WizardTest {
protected:
    // Searches from the newest attempt back, so attempts of the other driver in between do not
    // matter. The result refers into the record itself, so use it before another attempt is made.
    const Lines& lastParams(DriverKind kind) {
        for (auto it = connections.attempts.rbegin(); it != connections.attempts.rend(); ++it) {
            if (it->kind == kind)
                return it->params;
        }
        // Static, because the function returns a reference that must outlive the call. ADD_FAILURE
        // marks the test as failed but lets it run on.
        static const Lines none;
        ADD_FAILURE() << "no connection attempt";
        return none;
    }
    int attempts(DriverKind kind) const {
        int n = 0;
        for (const auto& a : connections.attempts)
            n += a.kind == kind ? 1 : 0;
        return n;
    }
};

TEST_F(ConnectionStepsTest, OracleGetsTheTwelveLinesInOrder) {
    makeForm();
    goToStep(2);
    (*this)["edtservice"].text = source.service() + " ";
    (*this)["edtoracleusername"].text = " hr";
    (*this)["edtoraclepassword"].text = "p=w d";
    connections.failWith[DriverKind::Oracle] = "ORA-12154: TNS:could not resolve";
    form->click("btnext");
    // The attempt is recorded although it fails. Box texts go in untrimmed: the blank after the
    // service, the one before hr and the = inside the password all arrive unchanged.
    EXPECT_EQ(lastParams(DriverKind::Oracle),
              (Lines{"Database=" + source.service() + " ", "User_Name= hr", "Password=p=w d",
                     "DriverName=Oracle", "RowsetSize=20", "BlobSize=-1", "LocaleCode=0000",
                     "ErrorResourceFile=", "Oracle TransIsolation=ReadCommited",
                     "OS Authentication=False", "Multiple Transaction=False", "Trim Char=False"}));
}

TEST_F(ConnectionStepsTest, OracleFailureKeepsStepTwoAndShowsTheDriverMessage) {
    makeForm();
    goToStep(2);
    connections.failWith[DriverKind::Oracle] = "ORA-01017: invalid username/password; logon denied";
    form->click("btnext");
    EXPECT_EQ(form->step(), 2);
    EXPECT_EQ((*this)["pg"].activePage, 1);
    EXPECT_FALSE(form->oracleconn.connected());
    ASSERT_EQ(ui.errors.size(), 1u);
    // The Oracle text gets a full stop added; the MySQL failure further down is shown without one.
    EXPECT_EQ(ui.errors[0], "ORA-01017: invalid username/password; logon denied.");

    connections.failWith.clear();  // the next Next tries again from the start
    form->click("btnext");
    EXPECT_EQ(form->step(), 3);
    EXPECT_TRUE(form->oracleconn.connected());
}

TEST_F(ConnectionStepsTest, WithoutOracleClientTheMessageSaysWhatToInstall) {
    makeForm();
    goToStep(2);
    (*this)["edtservice"].text = "dbhost:1521/ORCLPDB1";
    form->click("btnext");
    EXPECT_EQ(form->step(), 2);
    ASSERT_EQ(ui.errors.size(), 1u);
#ifdef _WIN32
    EXPECT_NE(ui.errors[0].find("oci.dll"), std::string::npos) << ui.errors[0];
#else
    EXPECT_NE(ui.errors[0].find("libclntsh"), std::string::npos) << ui.errors[0];
#endif
    EXPECT_NE(ui.errors[0].find("Instant Client"), std::string::npos) << ui.errors[0];
}

TEST_F(ConnectionStepsTest, NextAtStepTwoReconnectsWithTheCurrentValues) {
    makeForm();
    goToStep(3);
    form->back();
    (*this)["edtoracleusername"].text = "scott";
    form->next();
    // Reaching step 3 made the first attempt; going back and on again makes the second, with the
    // new user name in its second line.
    EXPECT_EQ(attempts(DriverKind::Oracle), 2);
    EXPECT_EQ(lastParams(DriverKind::Oracle)[1], "User_Name=scott");
    EXPECT_TRUE(form->oracleconn.connected());
}

struct MySqlLinesCase {
    const char* what;
    // 0 sends HostName=localhost whatever the host box holds; 1 and -1 (nothing chosen) send the
    // box's text.
    int accessMode;
    int charsetIndex;         // -2: type the text instead of choosing
    const char* charsetText;  // typed text when charsetIndex is -2
    Lines expected;
};

// WithParamInterface is added alone because the fixture already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class MySqlLinesTest : public ConnectionStepsTest,
                       public ::testing::WithParamInterface<MySqlLinesCase> {};

TEST_P(MySqlLinesTest, LinesFollowAccessModeAndCharacterSet) {
    const MySqlLinesCase& c = GetParam();
    makeForm();
    goToStep(3);
    (*this)["edtdatabase"].text = " my db ";
    (*this)["edtname"].text = "root";
    (*this)["edtpassword"].text = "s3cret";
    (*this)["edtport"].text = "33o6";
    (*this)["edthost"].text = "db.example";
    form->form().setItemIndex("accessmode", c.accessMode);
    if (c.charsetIndex == -2) {
        form->form().setComboText("cbcharset", c.charsetText);
    } else {
        form->form().setItemIndex("cbcharset", c.charsetIndex);
    }
    form->next();
    // Blanks around the database name and the letter in the port 33o6 are passed on as typed.
    EXPECT_EQ(lastParams(DriverKind::MySQL), c.expected);
    EXPECT_EQ(form->step(), 4);
    EXPECT_EQ((*this)["edtdatabase2"].text, " my db ");
}

const Lines kTail = {"Database= my db ", "User_Name=root", "Password=s3cret", "Port=33o6"};
// Puts the optional character set line first and the host line last: with({"ServerCharSet=utf8"},
// kTail, "HostName=localhost") gives six lines, an empty head gives five. head is a copy and kTail
// is only read, so the cases can share it.
Lines with(Lines head, const Lines& tail, const std::string& last) {
    head.insert(head.end(), tail.begin(), tail.end());
    head.push_back(last);
    return head;
}

// Index 0, index -1 and an unknown typed name leave the ServerCharSet line out; index 36 and the
// typed latin1 put it in.
INSTANTIATE_TEST_SUITE_P(
    Cases, MySqlLinesTest,
    ::testing::Values(
        MySqlLinesCase{"local default", 0, 0, "", with({}, kTail, "HostName=localhost")},
        MySqlLinesCase{"remote", 1, 0, "", with({}, kTail, "HostName=db.example")},
        MySqlLinesCase{"no mode chosen", -1, 0, "", with({}, kTail, "HostName=db.example")},
        MySqlLinesCase{"utf8", 0, 36, "",
                       with({"ServerCharSet=utf8"}, kTail, "HostName=localhost")},
        MySqlLinesCase{"no charset chosen", 0, -1, "", with({}, kTail, "HostName=localhost")},
        MySqlLinesCase{"typed known name", 0, -2, "latin1",
                       with({"ServerCharSet=latin1"}, kTail, "HostName=localhost")},
        MySqlLinesCase{"typed unknown name", 0, -2, "klingon",
                       with({}, kTail, "HostName=localhost")}),
    [](const auto& info) {
        // GoogleTest does not accept blanks in parameter names, so "local default" becomes
        // local_default. The names must stay distinct.
        std::string name = info.param.what;
        for (char& ch : name) {
            if (ch == ' ')
                ch = '_';
        }
        return name;
    });

TEST_F(ConnectionStepsTest, BlankDatabaseNameAsksAndStaysSilently) {
    makeForm();
    goToStep(3);
    for (const char* blank : {"", "   ", "\t \r\n"}) {
        (*this)["edtdatabase"].text = blank;
        // Entering step 3 already asked for focus on edtdatabase, so the name alone would not show
        // a new request; the growing serial does.
        const unsigned focusBefore = form->form().focusSerial();
        form->click("btnext");
        EXPECT_EQ(form->step(), 3);
        EXPECT_GT(form->form().focusSerial(), focusBefore);
        EXPECT_EQ(form->form().focusRequest(), "edtdatabase");
    }
    EXPECT_EQ(ui.messages, Lines(3, "Please enter database name"));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(attempts(DriverKind::MySQL), 0);
}

TEST_F(ConnectionStepsTest, BlankDatabaseNameLeavesAnOpenConnectionOpen) {
    makeForm();
    goToStep(4);
    form->back();
    // Going back does not close the connection, and the blank name is refused before the old
    // connection is touched.
    ASSERT_TRUE(form->mysqlconnect.connected());
    (*this)["edtdatabase"].text = " ";
    form->click("btnext");
    EXPECT_TRUE(form->mysqlconnect.connected());
}

// A database box left empty takes the database the MySQL option files name, as the user
// name and password do; a name in the box always wins. The name connected to goes into the
// parameters and the step-4 box; the box itself stays as the user left it.
TEST_F(ConnectionStepsTest, AnEmptyDatabaseBoxTakesTheOptionFilesDatabase) {
    struct Case {
        const char* what;
        std::string box;
        std::string file;
        std::optional<std::string> connectedTo;  // nothing: the missing-name message
    };
    const Case cases[] = {
        {"named in [client]", "", "[client]\ndatabase = \"target db\" # the copy\n", "target db"},
        {"a box of blanks, [quillmere] winning", " \t",
         "[client]\ndatabase=target\n[quillmere]\ndatabase=own\n", "own"},
        {"the box wins", "mine", "[client]\ndatabase=target\n", "mine"},
        {"named as blanks only", "", "[client]\ndatabase = \"  \"\n", std::nullopt},
        {"not named", "", "[client]\nuser = loader\n", std::nullopt},
        {"named in a group not read", "", "[mysqld]\ndatabase = target\n", std::nullopt},
    };
    // The recorder and ui are shared by all cases, while makeForm gives each a form of its own.
    // Messages are therefore cleared and attempts counted from attemptsBefore.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = scratch.path() / "options.cnf";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the form reads it, and opening it again replaces the previous case's text.
        std::ofstream(file) << c.file;
        connections.options.mysql.defaultsFile = file;
        makeForm();
        goToStep(3);
        (*this)["edtdatabase"].text = c.box;
        ui.messages.clear();
        const int attemptsBefore = attempts(DriverKind::MySQL);
        form->click("btnext");
        if (c.connectedTo) {
            EXPECT_EQ(form->step(), 4);
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(lastParams(DriverKind::MySQL).at(0), "Database=" + *c.connectedTo);
            EXPECT_EQ((*this)["edtdatabase2"].text, *c.connectedTo);
        } else {
            EXPECT_EQ(form->step(), 3);
            EXPECT_EQ(ui.messages, Lines{"Please enter database name"});
            EXPECT_EQ(attempts(DriverKind::MySQL), attemptsBefore);
        }
        EXPECT_EQ((*this)["edtdatabase"].text, c.box);
        EXPECT_TRUE(ui.errors.empty());
    }
}

TEST_F(ConnectionStepsTest, AnOptionFileTheMysqlToolsRefuseStopsStepThree) {
    const std::filesystem::path file = scratch.path() / "options.cnf";
    std::ofstream(file) << "ssl-mode = REQUIRED\n[client]\ndatabase = target\n";
    connections.options.mysql.defaultsFile = file;
    makeForm();
    goToStep(3);
    (*this)["edtdatabase"].text = "";
    form->click("btnext");
    EXPECT_EQ(form->step(), 3);
    EXPECT_EQ(attempts(DriverKind::MySQL), 0);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("\"" + platform::utf8Of(file) + "\", line 1: an option before any"),
              std::string::npos)
        << ui.errors[0];
}

TEST_F(ConnectionStepsTest, MySqlFailureKeepsStepThreeAndTheShownDatabase) {
    makeForm();
    goToStep(4);
    EXPECT_EQ((*this)["edtdatabase2"].text, "quillmere");
    form->back();
    (*this)["edtdatabase"].text = "other";
    connections.failWith[DriverKind::MySQL] = "Unknown database 'other'";
    form->click("btnext");
    EXPECT_EQ(form->step(), 3);
    // Step 4 was reached with an open connection; the failed attempt leaves it closed, while the
    // step-4 box keeps the last name that did connect, not "other".
    EXPECT_FALSE(form->mysqlconnect.connected());
    EXPECT_EQ((*this)["edtdatabase2"].text, "quillmere");
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "Unknown database 'other'");
}

TEST_F(ConnectionStepsTest, AccessModeSwitchesTheHostBox) {
    makeForm();
    (*this)["edthost"].text = "kept";
    form->form().setItemIndex("accessmode", 1);
    EXPECT_TRUE((*this)["edthost"].enabled);
    EXPECT_EQ((*this)["edthost"].colour, shell::Colour::Window);
    form->form().setItemIndex("accessmode", 0);
    EXPECT_FALSE((*this)["edthost"].enabled);
    EXPECT_EQ((*this)["edthost"].colour, shell::Colour::ButtonFace);
    EXPECT_TRUE((*this)["edtport"].enabled);
    EXPECT_EQ((*this)["edthost"].text, "kept");
}

TEST_F(ConnectionStepsTest, CatalogueFillsTheSortedListWithTheFirstItemCurrent) {
    source.addTable("aLower", {SampleSource::number("ID")});
    makeForm();
    goToStep(5);
    const shell::Control& available = (*this)["availabletables"];
    // aLower comes before DEPT, so the order ignores case; by byte value it would come last.
    EXPECT_EQ(available.items, (Lines{"aLower", "DEPT", "EMP", "JOBS"}));
    EXPECT_EQ(available.itemIndex, 0);
    // The first item is current but not selected, and Next is off because no table has been chosen
    // yet.
    EXPECT_EQ(available.selected, std::vector<bool>(4, false));
    EXPECT_FALSE((*this)["btnext"].enabled);
}

TEST_F(ConnectionStepsTest, CatalogueIsNotEmptiedFirst) {
    makeForm();
    goToStep(5);
    form->loadSourceTables();
    // Loading appends: three tables from reaching step 5 and the same three again make six.
    EXPECT_EQ((*this)["availabletables"].items.size(), 6u);
}

TEST_F(ConnectionStepsTest, SchemaWithoutTablesLeavesTheListEmpty) {
    SampleSource empty(scratch.path() / "empty.sqlite");
    makeForm();
    (*this)["edtservice"].text = empty.service();
    goToStep(5);
    EXPECT_TRUE((*this)["availabletables"].items.empty());
    EXPECT_EQ((*this)["availabletables"].itemIndex, -1);
    EXPECT_FALSE((*this)["btnext"].enabled);
}

TEST_F(ConnectionStepsTest, CatalogueFailureKeepsStepFour) {
    // Connecting does not need this table, so steps 2 and 3 still pass and the failure comes with
    // the catalogue read.
    source.exec("drop table user_tables");
    makeForm();
    goToStep(4);
    form->click("btnext");
    EXPECT_EQ(form->step(), 4);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("user_tables"), std::string::npos) << ui.errors[0];
}

}  // namespace
}  // namespace qm::test
