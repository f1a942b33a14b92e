/*
 * Moves through the six steps by buttons, by direct calls and by the timer, and checks step, page,
 * focus, lists and questions. click acts as the user's press does, while next and back are called
 * straight on the form. Replies to the yes/no questions are put into ui.answers beforehand and
 * taken in order; ui records questions, timers and closings, so a form can still be examined after
 * it asked to close. A confirmed stop stays noted until the next move uses it up.
 */
#include <gtest/gtest.h>

#include "shell/form_model.h"
#include "wizard_fixture.h"

namespace qm::test {
namespace {

using shell::list::add;

class NavigationTest : public WizardTest {
protected:
    struct Buttons {
        bool back, next, close, help;
        const char* nextCaption;
    };

    void expectButtons(const Buttons& b, int step) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_EQ((*this)["btback"].enabled, b.back);
        EXPECT_EQ((*this)["btnext"].enabled, b.next);
        EXPECT_EQ((*this)["btcancel"].enabled, b.close);
        EXPECT_EQ((*this)["bthelp"].enabled, b.help);
        EXPECT_EQ((*this)["btnext"].text, b.nextCaption);
        // Pages count from 0 and steps from 1; of the six step labels only the current one is
        // bold.
        EXPECT_EQ((*this)["pg"].activePage, step - 1);
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ((*this)[("Label" + std::to_string(i)).c_str()].bold, i == step) << i;
        }
    }

    // Puts tables into the lists as the catalogue read would.
    void offerTables(std::initializer_list<const char*> names) {
        for (const char* n : names)
            add((*this)["availabletables"], n);
    }
};

TEST_F(NavigationTest, ButtonStatesOnEveryStep) {
    makeForm();
    const Buttons expected[] = {
        {false, true, true, true, "Next >"},   {true, true, true, true, "Next >"},
        {true, true, true, true, "Next >"},    {true, true, true, true, "Next >"},
        {true, false, true, true, "Next >"},  // nothing selected yet
        {false, true, false, false, "Finish"},
    };
    for (int step = 1; step <= 6; ++step) {
        goToStep(step);
        // Stops here if the step was not reached, since the row would then belong to another step.
        ASSERT_EQ(form->step(), step);
        expectButtons(expected[step - 1], step);
    }
}

TEST_F(NavigationTest, FocusMovesToTheFirstBoxOfEachStep) {
    makeForm();
    const char* expected[] = {"edtservice", "edtdatabase", "processtable", "availabletables"};
    for (int step = 2; step <= 5; ++step) {
        // The request keeps the last name, so the serial shows that a new one was made.
        const unsigned before = form->form().focusSerial();
        goToStep(step);
        EXPECT_EQ(form->form().focusRequest(), expected[step - 2]);
        EXPECT_GT(form->form().focusSerial(), before);
    }
}

TEST_F(NavigationTest, StepFiveNextFollowsTheSelectedList) {
    makeForm();
    goToStep(4);
    // Next's state is set on entering step 5, so the selection has to be there before the move.
    add((*this)["selecttables"], "EMP");
    form->next();
    EXPECT_TRUE((*this)["btnext"].enabled);
}

TEST_F(NavigationTest, BackWalksDownAndFromStepFiveEmptiesBothLists) {
    makeForm();
    goToStep(5);
    offerTables({"DEPT", "EMP"});
    add((*this)["selecttables"], "JOBS");
    form->back();
    EXPECT_EQ(form->step(), 4);
    // Loading the tables appends, so lists left full would hold entries twice after another Next.
    EXPECT_TRUE((*this)["availabletables"].items.empty());
    EXPECT_TRUE((*this)["selecttables"].items.empty());
    for (int step = 3; step >= 1; --step) {
        form->back();
        EXPECT_EQ(form->step(), step);
        EXPECT_EQ((*this)["pg"].activePage, step - 1);
    }
    EXPECT_FALSE((*this)["btback"].enabled);
}

TEST_F(NavigationTest, FinishEmptiesLogAndSelectionAndClosesTheWindow) {
    makeForm();
    goToStep(6);
    shell::memo::append((*this)["sc"], "Create table EMP...Done");
    add((*this)["selecttables"], "EMP");
    form->next();
    EXPECT_EQ(ui.closeCount, 1);
    EXPECT_TRUE((*this)["sc"].items.empty());
    EXPECT_TRUE((*this)["selecttables"].items.empty());
    EXPECT_EQ(form->step(), 1);  // a window that stays up after Finish starts over
}

TEST_F(NavigationTest, CloseAsksAndOnlyYesCloses) {
    makeForm();
    goToStep(3);
    (*this)["edtname"].text = "scott";
    ui.answers = {false, true};
    form->click("btcancel");
    EXPECT_EQ(ui.closeCount, 0);
    EXPECT_EQ(form->step(), 3);
    EXPECT_EQ((*this)["edtname"].text, "scott");
    form->click("btcancel");
    EXPECT_EQ(ui.closeCount, 1);
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].text, "Close this Wizard ?");
    EXPECT_EQ(ui.questions[0].caption, "Information");
}

TEST_F(NavigationTest, AfterAConfirmedStopTheCloseButtonAsksToCloseAgain) {
    makeForm();
    ui.answers = {true, false};  // Stop: Yes; close: No
    form->askToStop();
    EXPECT_EQ((*this)["btcancel"].text, "Close");
    form->click("btcancel");
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].text, "Stop");
    // The stop took the first answer; the button now asks the closing question, not the stop one.
    EXPECT_EQ(ui.questions[1].text, "Close this Wizard ?");
    EXPECT_EQ(ui.closeCount, 0);
}

TEST_F(NavigationTest, HelpAndBannerOpenTheHelpPage) {
    makeForm();
    form->click("bthelp");
    form->click("Image1");
    EXPECT_EQ(fakes.opener.addresses(), (std::vector<std::string>{kHelpUrl, kHelpUrl}));
}

TEST_F(NavigationTest, Timer1FiresOnceAndPressesNextOnce) {
    makeForm();
    form->setNextTimerEnabled(true);
    ASSERT_EQ(ui.timers.size(), 1u);
    EXPECT_EQ(ui.timers[0].ms, 1000);
    ui.fireTimers();
    // The form switches the timer off as it fires, so the second fireTimers leaves the step at 2.
    EXPECT_FALSE(form->nextTimerEnabled());
    EXPECT_EQ(form->step(), 2);
    ui.fireTimers();  // nothing left to fire
    EXPECT_EQ(form->step(), 2);
}

TEST_F(NavigationTest, Timer1SwitchedOffBeforeItsTickDoesNothing) {
    makeForm();
    form->setNextTimerEnabled(true);
    form->setNextTimerEnabled(false);
    ui.fireTimers();
    // Whatever becomes of the pending tick, it must not press Next.
    EXPECT_EQ(form->step(), 1);
}

TEST_F(NavigationTest, NextFromCodeWorksWhileTheButtonIsDisabled) {
    makeForm();
    goToStep(5);
    // Makes sure the button really is off; next() does not look at it.
    ASSERT_FALSE((*this)["btnext"].enabled);
    form->next();
    EXPECT_EQ(form->step(), 6);
}

TEST_F(NavigationTest, PendingStopHoldsTheStepOnceAndIsThenCleared) {
    makeForm();
    goToStep(3);
    // The answer has to be queued first, because askToStop asks at once.
    ui.answers.push_back(true);
    form->askToStop();
    form->next();
    EXPECT_EQ(form->step(), 3);
    EXPECT_FALSE(form->stopRequested());  // acted on: the next Next moves on again
    form->next();
    EXPECT_EQ(form->step(), 4);
    ui.answers.push_back(true);
    form->askToStop();
    form->back();
    // Back also uses up the stop but is not held by it: step 4 goes to 3 all the same.
    EXPECT_FALSE(form->stopRequested());
    EXPECT_EQ(form->step(), 3);
}

}  // namespace
}  // namespace qm::test
