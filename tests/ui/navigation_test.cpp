// Moving through the wizard with the real buttons, and leaving it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include "modal_answerer.h"
#include "shell/wizard_layout.h"
#include "wizard_window_fixture.h"

namespace qm::test {
namespace {

// Drives the wizard with simulated mouse clicks on the real buttons, so a button's enabled state
// and its connection to the form are tested along with the step change.
class Navigation : public WizardWindowTest {
protected:
    void click(const char* button) {
        auto* b = widget<QPushButton>(button);
        // This leaves only click(), not the calling test, which records the failure and carries
        // on.
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The step on screen: its label is the only bold one and its page the only one shown.
    void expectStepShown(int step) {
        for (int i = 1; i <= 6; ++i) {
            const std::string label = "Label" + std::to_string(i);
            // Labels are numbered from 1 like the steps, while pageName() counts from 0, hence the
            // i - 1 below.
            EXPECT_EQ(widget(label.c_str())->font().bold(), i == step) << label;
            const std::string page = shell::pageName(i - 1);
            EXPECT_EQ(widget(page.c_str())->isVisible(), i == step) << page;
        }
        // Back is off at both ends, on the first step and on the last, which is why the walk back
        // below starts at step 5.
        EXPECT_EQ(widget("btback")->isEnabled(), step != 1 && step != 6);
        EXPECT_EQ(widget<QPushButton>("btnext")->text().toStdString(),
                  step == 6 ? "Finish" : "Next >");
    }
};

TEST_F(Navigation, StartsOnTheWelcomeStep) {
    expectStepShown(1);
}

TEST_F(Navigation, NextLeavesTheWelcomeStepForTheOracleStep) {
    click("btnext");
    EXPECT_EQ(form.step(), 2);
    expectStepShown(2);
    // No message box may come up on the way out of the first step.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Navigation, BackWalksFromTheTableStepToTheWelcomeStep) {
    showStep(5);
    expectStepShown(5);
    for (int step = 4; step >= 1; --step) {
        SCOPED_TRACE(step);
        click("btback");
        EXPECT_EQ(form.step(), step);
        expectStepShown(step);
    }
}

TEST_F(Navigation, NextAndBackReturnToTheSameStep) {
    click("btnext");
    click("btback");
    expectStepShown(1);
    click("btnext");
    expectStepShown(2);
}

TEST_F(Navigation, FinishEmptiesTheLogAndClosesTheWindow) {
    // Gives the log a line first, so that finding it empty later proves it was cleared.
    shell::memo::append(form["sc"], "Create table EMP...Done");
    showStep(6);
    expectStepShown(6);
    // On step 6 this same button reads "Finish".
    click("btnext");
    EXPECT_TRUE(form["sc"].items.empty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(port.mainWindowCloseRequested());
}

struct CloseAnswer {
    QMessageBox::StandardButton button;
    bool windowStays;
};

TEST_F(Navigation, CloseAsksAndOnlyYesClosesTheWindow) {
    // No has to come first: Yes closes the window, and nothing in the loop opens it again.
    for (const CloseAnswer& answer :
         {CloseAnswer{QMessageBox::No, true}, CloseAnswer{QMessageBox::Yes, false}}) {
        SCOPED_TRACE(answer.windowStays ? "No" : "Yes");
        showStep(3);
        QString caption, text;
        // Starts as an icon the box must not have, so the check for NoIcon passes only if the
        // answer really ran and read the box.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        // Must exist before the click, because the click does not return until the question has
        // been answered.
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(answer.button)->click();
        });
        click("btcancel");
        ASSERT_TRUE(answerer.answered());
        EXPECT_EQ(caption.toStdString(), "Information");
        EXPECT_EQ(text.toStdString(), "Close this Wizard ?");
        EXPECT_EQ(icon, QMessageBox::NoIcon);
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(window->isVisible(), answer.windowStays);
        if (answer.windowStays)
            expectStepShown(3);
    }
}

TEST_F(Navigation, TitleBarCloseBoxClosesWithoutAQuestion) {
    // A guard: if a question did come up, it would be reported and closed instead of blocking the
    // test.
    ModalAnswerer unexpected([](QWidget* modal) {
        ADD_FAILURE() << "unexpected question";
        modal->close();
    });
    EXPECT_TRUE(window->close());
    // Gives the guard's zero-interval timer a turn to notice a modal window before the check that
    // none appeared.
    QApplication::processEvents();
    EXPECT_FALSE(unexpected.answered());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Navigation, BannerClickOpensTheHelpPage) {
    QWidget* banner = widget("Image1");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(banner, Qt::LeftButton);
    // Exactly one address, so a click that was handled twice would fail.
    ASSERT_EQ(services.opener.addresses().size(), 1u);
    EXPECT_EQ(services.opener.addresses().front(), kHelpUrl);
}

TEST_F(Navigation, HelpButtonOpensTheHelpPage) {
    click("bthelp");
    ASSERT_EQ(services.opener.addresses().size(), 1u);
    EXPECT_EQ(services.opener.addresses().front(), kHelpUrl);
}

}  // namespace
}  // namespace qm::test
