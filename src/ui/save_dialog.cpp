/*
 * Asks for a file name and returns it as UTF-8, or nothing on a cancel or an empty choice. The
 * filter text is translated to Qt's form and the suffix loses its leading dots before both go to
 * the dialog. The suffix rule is then applied again to the chosen path.
 */
#include "ui/save_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "ui/qt_text.h"

namespace qm::ui {

namespace {
QString bareSuffix(const std::string& suffix) {
    QString s = toQt(suffix);
    while (s.startsWith(u'.'))
        s.remove(0, 1);
    return s;
}
}  // namespace

QStringList qtNameFilters(const std::string& filter) {
    const QString text = toQt(filter);
    if (!text.contains(u'|'))
        return text.isEmpty() ? QStringList() : text.split(QStringLiteral(";;"));
    const QStringList parts = text.split(u'|');
    QStringList out;
    // Walks in pairs and drops a last description without a pattern: "Text|*.txt|All" gives just
    // "Text (*.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        out << (description.contains(pattern)
                    ? description
                    : description + QStringLiteral(" (") + pattern + u')');
    }
    return out;
}

QString withDefaultSuffix(const QString& path, const std::string& suffix) {
    const QString s = bareSuffix(suffix);
    // With suffix ".txt", "report" becomes "report.txt", while "report.csv" stays as it is.
    if (s.isEmpty() || path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + s;
}

std::optional<std::string> runSaveDialog(QWidget* parent, const std::string& defaultSuffix,
                                         const std::string& filter) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = qtNameFilters(filter);
    // Without filters the dialog keeps Qt's default of showing all files.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(bareSuffix(defaultSuffix));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    // A desktop's own dialog may leave the suffix to the program.
    return fromQt(withDefaultSuffix(files.front(), defaultSuffix));
}

}  // namespace qm::ui
