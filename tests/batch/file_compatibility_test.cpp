// The files the program wrote before its settings were typed and kept in one key table:
// the shortcut builder's settings files and the per-user settings (tests/batch/files, each
// written from the window state of the case of the same name below; the per-user ones as
// key=value lines in the order they were stored). Today's program
// writes them again byte for byte from the same window, and reads them back unchanged,
// with one line more: the "constraints" key, which came later. A window that starts
// without saved settings has its box ticked; a file or store written before the key
// existed reads as 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/settings_file.h"
#include "platform/system_text.h"
#include "platform/text_file.h"
#include "shell/shortcut_builder.h"
#include "shell/wizard.h"
#include "support/fake_services.h"
#include "support/fake_ui.h"
#include "support/recording_factory.h"
#include "support/test_env.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a file written in UTF-8 with CR LF (or LF) line ends.
Lines linesOf(const std::string& text) {
    Lines lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

// `text` with the line "constraints=`value`" after the line of the key `after`, in the
// text's own line ends.
std::string withConstraintsKey(const std::string& text, const std::string& after, bool value) {
    const size_t at = text.find("\n" + after + "=");
    const size_t end = at == std::string::npos ? std::string::npos : text.find('\n', at + 1);
    EXPECT_NE(end, std::string::npos) << "no line " << after;
    if (end == std::string::npos)
        return text;
    const std::string eol = text[end - 1] == '\r' ? "\r\n" : "\n";
    return text.substr(0, end + 1) + "constraints=" + (value ? "1" : "0") + eol +
           text.substr(end + 1);
}

struct Case {
    const char* name;
    std::function<void(shell::Wizard&)> window;  // the window as the user left it
    int tableChoice;                             // the builder's: 0 the selected tables, 1 all
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"remote-listed",
         [](shell::Wizard& w) {
             w.form().setItemIndex("accessmode", 1);
             w["edthost"].text = "db.example";
             w["edtport"].text = "3307";
             w["edtdatabase"].text = "shop";
             w["edtdatabase2"].text = "shop";
             w["edtname"].text = "loader";
             w["edtpassword"].text = "p=ss;word";
             w["edtservice"].text = "ORCL";
             w["edtoracleusername"].text = "scott";
             w["edtoraclepassword"].text = "tiger";
             w.form().setItemIndex("cbcharset", 37);
             w.form().setItemIndex("processtable", 2);
             w["chktabledefi"].checked = false;
             w["chkskipindex"].checked = true;
             w["chkuppercase"].checked = false;
             w["chkverify"].checked = true;
             w["edtjobs"].text = "4";
             w["selecttables"].items = {"EMP", "DEPT", "Ünïcødé=Tab"};
             w["selecttables"].selected = {false, false, false};
         },
         0},
        {"fresh-all",
         [](shell::Wizard& w) {
             w["edtdatabase2"].text = "hr_copy";
             w["edtdatabase"].text = "hr_copy";
             w["edtservice"].text = "sqlite:/srv/hr.sqlite";
             w["edtoracleusername"].text = "hr";
             w["selecttables"].items = {"A"};
             w["selecttables"].selected = {false};
         },
         1},
        {"odd-values",
         [](shell::Wizard& w) {
             w.form().setItemIndex("accessmode", 0);
             w["edthost"].text = "ignored-host";
             w["edtport"].text = "";
             w["edtdatabase"].text = "";
             w["edtdatabase2"].text = "from_option_files";
             w.form().setComboText("cbcharset", "weird");
             w.form().setItemIndex("processtable", 1);
             w["chkuppercase"].checked = true;
             w["edtjobs"].text = " 2 ";
             w["edtoraclepassword"].text = "";
             w["edtpassword"].text = "only mysql";
         },
         1},
    };
    return all;
}

class FileCompatibilityTest : public ::testing::Test {
protected:
    std::unique_ptr<shell::Wizard> window() {
        auto w = std::make_unique<shell::Wizard>(ui, fakes.services, connections,
                                                 shell::Wizard::Options{{}, "file:///help.html"});
        w->start();
        return w;
    }
    std::string storedText() const {
        std::string text;
        for (const auto& [key, value] : fakes.settings.writes().back())
            text += key + "=" + value + "\n";
        return text;
    }
    // The bytes of a file the program wrote before; a missing one fails the test.
    static std::string fixture(const std::string& file) {
        const std::filesystem::path path = sourceDir() / "tests" / "batch" / "files" / file;
        const std::string bytes = bytesOf(path);
        EXPECT_FALSE(bytes.empty()) << "no fixture " << platform::utf8Of(path);
        return bytes;
    }

    ScratchDir scratch;
    FakeServices fakes{scratch.path() / "Ferrowick"};
    FakeUi ui;
    RecordingConnectionFactory connections;
};

TEST_F(FileCompatibilityTest, TheSameWindowWritesTheSameFiles) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        fakes.settings.setAbsent();  // a first start: the window's own values
        auto w = window();
        c.window(*w);
        w->shutDown();
        EXPECT_EQ(
            storedText(),
            withConstraintsKey(fixture(std::string(c.name) + ".user-settings.txt"), "jobs", true));

        shell::ShortcutBuilder builder(ui, fakes.services, "/usr/bin/quillmere");
        builder.openFrom(*w);
        builder.form().setItemIndex("rgselecttable", c.tableChoice);
        const auto launcher = scratch.path() / (std::string(c.name) + ".desktop");
        ui.saveDialogAnswers.push_back(platform::utf8Of(launcher));
        builder.createShortcut();
        ASSERT_TRUE(ui.errors.empty()) << ui.errors.front();
        const auto written = platform::replaceExtension(launcher, ".qmset");
        const std::string before = withConstraintsKey(
            fixture(std::string(c.name) + ".settings-file.txt"), "alltables", true);
#ifdef _WIN32
        // Written in the ANSI code page there: the same lines once read.
        EXPECT_EQ(linesOf(platform::readTextFile(written)), linesOf(before));
#else
        EXPECT_EQ(bytesOf(written), before);
#endif
    }
}

TEST_F(FileCompatibilityTest, WhatTheFilesHoldIsReadBackUnchanged) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The per-user settings: a start reads them, the end writes them as they were.
        std::map<std::string, std::string> stored;
        for (const std::string& line :
             linesOf(fixture(std::string(c.name) + ".user-settings.txt"))) {
            const size_t eq = line.find('=');
            stored[line.substr(0, eq)] = line.substr(eq + 1);
        }
        fakes.settings.set(stored);
        const std::string user = fixture(std::string(c.name) + ".user-settings.txt");
        window()->shutDown();
        EXPECT_EQ(storedText(), withConstraintsKey(user, "jobs", false));

        // The settings file: its values read and written again give its lines.
        engine::KeyValueList file;
        const std::string text = fixture(std::string(c.name) + ".settings-file.txt");
        file.loadFromText(text);
        engine::ConversionSettings settings;
        engine::readSettingsFile(file, fakes.secrets, {}, settings);
        EXPECT_FALSE(settings.keepConstraints);
        EXPECT_EQ(engine::settingsFileLines(settings, fakes.secrets),
                  linesOf(withConstraintsKey(text, "alltables", false)));
    }
}

}  // namespace
}  // namespace qm::test
