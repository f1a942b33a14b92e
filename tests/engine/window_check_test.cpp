// Step 5's Check in the window: the selected tables' report on the log page, nothing
// written to MySQL, and Back to the table choice as it was, from which the run still goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/text.h"
#include "server_wizard.h"

namespace qm::test {
namespace {

using C = SampleSource;

class WindowCheckTest : public ServerWizardTest {
protected:
    bool logHas(const std::string& text) {
        const Lines& all = (*this)["sc"].items;
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(WindowCheckTest, TheReportIsShownAndBackLeadsToTheChoiceAsItWas) {
    source.addTable("PRICES", {C::number("ID", 10, 0), C::number("AMOUNT")});
    source.exec("insert into PRICES values (1, 10), (2, 12.5)");
    toStepFive();
    ASSERT_FALSE(HasFatalFailure());
    shell::list::clear((*this)["selecttables"]);
    shell::list::add((*this)["selecttables"], "PRICES");
    form->click("btcheck");
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    EXPECT_EQ((*this)["pg"].activePage, 5);
    EXPECT_TRUE(logHas("Column AMOUNT NUMBER -> bigint(22): 12.5 has a fraction"))
        << text::join((*this)["sc"].items, "\n");
    EXPECT_TRUE(logHas("It fits with: column_type1=PRICES.AMOUNT -> decimal("));
    EXPECT_TRUE(logHas("Checked 1 table, 2 rows: 1 of 1 would not convert completely"));
    EXPECT_TRUE((*this)["btback"].enabled);
    EXPECT_FALSE((*this)["btnext"].enabled);
    EXPECT_FALSE(tableExists("PRICES")) << "the check writes nothing";

    form->click("btback");
    EXPECT_EQ(form->step(), 5);
    EXPECT_EQ((*this)["pg"].activePage, 4);
    EXPECT_EQ((*this)["selecttables"].items, Lines{"PRICES"});
    EXPECT_TRUE((*this)["sc"].items.empty());
    // With the suggested type the run stores both rows.
    form->setCopyOptions({{"column_type1", "PRICES.AMOUNT -> decimal(11,1)"}});
    form->click("btnext");
    EXPECT_EQ(form->step(), 6);
    EXPECT_EQ(rowCount("`PRICES`"), 2);
}

TEST_F(WindowCheckTest, WithoutSelectedTablesItSaysWhatToDo) {
    toStepFive();
    ASSERT_FALSE(HasFatalFailure());
    shell::list::clear((*this)["selecttables"]);
    form->click("btcheck");
    EXPECT_EQ(ui.messages, Lines{"Select the tables to check first."});
    EXPECT_EQ((*this)["pg"].activePage, 4);
}

}  // namespace
}  // namespace qm::test
