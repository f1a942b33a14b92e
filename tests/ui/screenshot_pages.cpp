// Puts every page of the wizard on screen in turn and saves a picture of the window for
// each, so the layout can be looked at without clicking through a real conversion. Runs
// on fake services: nothing is read from or written to the user's settings.
//
//   quillmere_screenshots OUTDIR [--stand-in-font]
//
// With --stand-in-font the windows use the font that stands in when Wine's look-alikes
// are not installed.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <string>

#include "db/driver.h"
#include "shell/shortcut_builder.h"
#include "shell/wizard.h"
#include "support/driver_options.h"
#include "support/fake_services.h"
#include "support/fake_ui.h"
#include "support/sample_window_content.h"
#include "ui/builder_window.h"
#include "ui/main_window.h"

namespace {

bool save(QWidget& w, const QString& file) {
    QApplication::processEvents();
    const bool ok = w.grab().save(file);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write",
                 qPrintable(file));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: quillmere_screenshots OUTDIR [--stand-in-font]\n", stderr);
        return 2;
    }
    const QDir out(args.front());
    if (!QDir().mkpath(out.path()))
        return 1;
    const bool lookAlike = !args.contains(QStringLiteral("--stand-in-font"));
    const QString prefix = lookAlike ? QString() : QStringLiteral("stand-in-");

    qm::test::FakeServices services;
    qm::test::FakeUi ui;
    qm::db::DefaultConnectionFactory connections(qm::test::driverOptions());
    qm::shell::Wizard form(ui, services.services, connections, {{}, "file:///help.html"});
    form.start();
    qm::test::fillSampleWindowContent(form.form());
    qm::ui::MainWindow window(form.form(),
                              {[&form](const std::string& n) { form.click(n); },
                               [&form](const std::string& n) { form.dblClick(n); }},
                              lookAlike);
    window.show();

    bool ok = true;
    for (int step = 1; step <= 6; ++step) {
        form.goToStep(step);
        window.sync();
        ok &= save(window, out.filePath(prefix + QStringLiteral("step%1.png").arg(step)));
    }
    form.goToStep(3);
    form.form().setItemIndex("accessmode", 1);
    window.sync();
    ok &= save(window, out.filePath(prefix + QStringLiteral("step3-remote.png")));

    QMessageBox question(QMessageBox::NoIcon, QStringLiteral("Information"),
                         QString::fromStdString(form["queryclose"].text),
                         QMessageBox::Yes | QMessageBox::No, &window);
    question.setFont(window.font());
    question.show();
    ok &= save(question, out.filePath(prefix + QStringLiteral("close-question.png")));
    question.hide();

    // A dialog's form drawn over the main window, and its picture.
    auto dialogPicture = [&](qm::shell::Form& dialogForm, const QString& name) {
        qm::ui::BuilderWindow dialog(
            dialogForm, {[](const std::string&) {}, [](const std::string&) {}}, &window, lookAlike);
        dialog.sync();
        dialog.show();
        ok &= save(dialog, out.filePath(prefix + name));
    };
    qm::shell::ShortcutBuilder builderForm(ui, services.services, "/usr/bin/quillmere");
    builderForm.openFrom(form);
    builderForm.form().setItemIndex("rgselecttable", 0);
    dialogPicture(builderForm.form(), QStringLiteral("builder.png"));
    qm::shell::TableOptionsDialog optionsForm(ui);
    qm::test::fillSampleTableOptions(optionsForm);
    dialogPicture(optionsForm.form(), QStringLiteral("table-options.png"));
    return ok ? 0 : 1;
}
