// Puts every page of the wizard on screen in turn and saves a picture of the Win32 window
// for each (as .bmp), so the layout can be looked at and set beside the Qt pages. Runs on
// fake services: nothing is read from or written to the user's settings.
//
//   quillmere_win_screenshots.exe OUTDIR      (scripts/screenshots.sh runs it under Wine)
#include <windows.h>

#include <cstdio>
#include <string>

#include "db/driver.h"
#include "message_box_answerer.h"
#include "platform/system_text.h"
#include "shell/shortcut_builder.h"
#include "shell/wizard.h"
#include "support/driver_options.h"
#include "support/fake_services.h"
#include "support/fake_ui.h"
#include "support/sample_window_content.h"
#include "window_picture.h"
#include "winui/font_cache.h"
#include "winui/form_window.h"
#include "winui/win_ui_port.h"

namespace {

// A failure is reported and returned but stops nothing, so one bad picture does not cost the
// others.
bool save(HWND window, const std::filesystem::path& folder, const char* name) {
    const std::filesystem::path file = folder / (std::string(name) + ".bmp");
    const bool ok = qm::test::saveWindowPicture(window, file);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write",
                 qm::platform::utf8Of(file).c_str());
    return ok;
}

int run(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fputs("usage: quillmere_win_screenshots OUTDIR\n", stderr);
        return 2;
    }
    const std::filesystem::path out = qm::platform::pathFromUtf8(args.front());
    std::error_code ec;
    std::filesystem::create_directories(out, ec);

    qm::test::FakeServices services;
    qm::test::FakeUi ui;
    qm::db::DefaultConnectionFactory connections(qm::test::driverOptions());
    qm::shell::Wizard form(ui, services.services, connections, {{}, "file:///help.html"});
    form.start();
    qm::test::fillSampleWindowContent(form.form());
    qm::winui::FontCache fonts;
    qm::winui::FormWindow window(form.form(),
                                 {[&form](const std::string& n) { form.click(n); },
                                  [&form](const std::string& n) { form.dblClick(n); }},
                                 fonts);
    window.centre();
    window.show();

    bool ok = true;
    for (int step = 1; step <= 6; ++step) {
        form.goToStep(step);
        window.sync();
        ok &= save(window.handle(), out, ("step" + std::to_string(step)).c_str());
    }
    form.goToStep(3);
    form.form().setItemIndex("accessmode", 1);
    window.sync();
    ok &= save(window.handle(), out, "step3-remote");

    qm::winui::WinUiPort port;
    port.setMainWindow(&window);
    qm::test::MessageBoxAnswerer answerer([](const qm::test::SeenMessageBox&) { return IDNO; });
    answerer.beforeAnswer = [&](HWND box) { ok &= save(box, out, "close-question"); };
    port.askYesNo(form["queryclose"].text, "Information");

    // A dialog's form drawn over the main window, and its picture.
    auto dialogPicture = [&](qm::shell::Form& dialogForm, const char* name) {
        qm::winui::FormWindow dialog(dialogForm,
                                     {[](const std::string&) {}, [](const std::string&) {}}, fonts,
                                     window.handle());
        dialog.centre();
        dialog.show();
        ok &= save(dialog.handle(), out, name);
    };
    qm::shell::ShortcutBuilder builderForm(ui, services.services, "C:\\Quillmere\\quillmere.exe");
    builderForm.openFrom(form);
    builderForm.form().setItemIndex("rgselecttable", 0);
    dialogPicture(builderForm.form(), "builder");
    qm::shell::TableOptionsDialog optionsForm(ui);
    qm::test::fillSampleTableOptions(optionsForm);
    dialogPicture(optionsForm.form(), "table-options");
    return ok ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    return run(qm::platform::utf8Arguments(argc, argv));
}
