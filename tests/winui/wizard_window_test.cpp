// The whole wizard through its native controls: a person's clicks and keys take the
// sample source through all six steps into this test's database on the throwaway
// MariaDB server, and the window's message boxes tell the truth when a step fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "batch_server_fixture.h"
#include "support/driver_options.h"
#include "win_window_fixture.h"

namespace qm::test {
namespace {

// The real drivers, with the options of the test's environment.
class TestConnectionFactory : public db::DefaultConnectionFactory {
public:
    TestConnectionFactory() : DefaultConnectionFactory(driverOptions()) {}
};

class WizardWindowTest : public BatchServerTest {
protected:
    void SetUp() override {
        BatchServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w = std::make_unique<WinWindowFixture<TestConnectionFactory>>();
    }

    // Steps 2 and 3 filled in and left with Next; `mysqlPassword` as typed.
    void connect(const std::string& mysqlPassword) {
        w->click("btnext");
        w->type("edtservice", source.service());
        w->type("edtoracleusername", "hr");
        w->type("edtoraclepassword", "Oracle-Secret-0815");
        w->click("btnext");
        ASSERT_EQ(w->form.step(), 3);
        w->type("edtdatabase", database());
        w->type("edtname", server().user);
        w->type("edtpassword", mysqlPassword);
        w->type("edtport", server().port);
        w->click("accessmode", 0);
        w->click("btnext");
    }

    std::unique_ptr<WinWindowFixture<TestConnectionFactory>> w;
};

TEST_F(WizardWindowTest, ConvertsTheSampleThroughAllSixSteps) {
    MessageBoxAnswerer answerer([](const SeenMessageBox&) { return IDOK; });
    connect(server().password);
    ASSERT_EQ(w->form.step(), 4) << (answerer.seen().empty() ? "" : answerer.seen()[0].text);
    EXPECT_EQ(w->text("edtdatabase2"), database());
    w->click("processtable", 0);  // overwrite
    w->click("chkverify");
    w->click("btnext");
    ASSERT_EQ(w->form.step(), 5);

    // The available tables, sorted; two picked with the mouse, then all of them.
    HWND available = w->control("availabletables");
    ASSERT_EQ(::SendMessageW(available, LB_GETCOUNT, 0, 0), 3);
    EXPECT_FALSE(::IsWindowEnabled(w->control("btnext")));
    w->clickRow("availabletables", 0);
    w->clickRow("availabletables", 1, true);
    w->click("Button1");  // Add >
    EXPECT_EQ(w->form["selecttables"].items, (Lines{"DEPT", "EMP"}));
    EXPECT_TRUE(::IsWindowEnabled(w->control("btnext")));
    w->click("Button2");  // Add all >
    EXPECT_EQ(::SendMessageW(w->control("selecttables"), LB_GETCOUNT, 0, 0), 3);

    w->click("btnext");
    ASSERT_EQ(w->form.step(), 6);
    EXPECT_TRUE(answerer.seen().empty()) << answerer.seen()[0].text;
    EXPECT_EQ(tablesInMySql(), (Lines{"DEPT", "EMP", "JOBS"}))
        << platform::utf8OfWide(winui::windowText(w->control("sc")));
    for (const char* table : {"DEPT", "EMP", "JOBS"})
        EXPECT_EQ(rowCount(table), 3) << table;
    // The log on screen is the model's, line for line, and says the rows were compared.
    const std::wstring shown = winui::windowText(w->control("sc"));
    EXPECT_EQ(shown, winui::boxLines(w->form["sc"].items));
    EXPECT_NE(shown.find(L"Verify table EMP 3 Rows ...Done"), std::wstring::npos)
        << platform::utf8OfWide(shown);
    EXPECT_NE(shown.find(L"Wizard has migrated your Oracle database to MySQL server successfully."),
              std::wstring::npos);

    w->click("btnext");  // Finish
    EXPECT_FALSE(w->window->isVisible());
    EXPECT_TRUE(w->port.mainWindowCloseRequested());
}

// The run lets the window handle its messages between rows: Stop, pressed while rows are
// being copied, asks, and Yes stops the run at its next check.
TEST_F(WizardWindowTest, StopIsHandledDuringTheRun) {
    source.addTable("BIG", {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 20)});
    source.exec(
        "insert into BIG with recursive seq(n) as (select 1 union all select n + 1 from seq "
        "where n < 300000) select n, 'row ' || n from seq");
    MessageBoxAnswerer answerer(
        [](const SeenMessageBox& box) { return box.buttons.size() == 2 ? IDYES : IDOK; });
    connect(server().password);
    w->click("btnext");
    ASSERT_EQ(w->form.step(), 5);
    w->clickRow("availabletables", 0);  // BIG
    w->click("Button1");
    ASSERT_EQ(w->form["selecttables"].items, (Lines{"BIG"}));
    std::string stopCaption;
    w->port.startTimer(300, [&] {
        stopCaption = w->text("btcancel");
        w->click("btcancel");
    });
    w->click("btnext");
    EXPECT_EQ(stopCaption, "Stop");
    ASSERT_FALSE(answerer.seen().empty());
    EXPECT_EQ(answerer.seen().front().caption, "Info");
    EXPECT_EQ(answerer.seen().front().text, "Stop");
    const Lines& log = w->form["sc"].items;
    EXPECT_NE(std::find(log.begin(), log.end(), "Operation aborted"), log.end())
        << platform::utf8OfWide(winui::windowText(w->control("sc")));
    EXPECT_LT(rowCount("BIG"), 300000);
}

TEST_F(WizardWindowTest, AFailedLoginIsShownAndTheStepStays) {
    MessageBoxAnswerer answerer([](const SeenMessageBox&) { return IDOK; });
    connect("not-the-password");
    EXPECT_EQ(w->form.step(), 3);
    ASSERT_EQ(answerer.seen().size(), 1u);
    const SeenMessageBox& box = answerer.seen().front();
    EXPECT_EQ(box.caption, "Quillmere 4.0");
    EXPECT_TRUE(box.icon);
    EXPECT_NE(box.text.find("Access denied"), std::string::npos) << box.text;
    EXPECT_TRUE(w->window->isVisible());
    EXPECT_TRUE(tablesInMySql().empty());
}

TEST_F(WizardWindowTest, AnEmptyDatabaseNameIsAskedFor) {
    MessageBoxAnswerer answerer([](const SeenMessageBox&) { return IDOK; });
    w->click("btnext");
    w->type("edtservice", source.service());
    w->click("btnext");
    w->type("edtdatabase", "");
    w->click("btnext");
    EXPECT_EQ(w->form.step(), 3);
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen().front().text, "Please enter database name");
    EXPECT_FALSE(answerer.seen().front().icon);
}

}  // namespace
}  // namespace qm::test
