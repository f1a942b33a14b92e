// The file-save dialog, and the two rules around it that are plain text work.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>

namespace qm::ui {

// The dialog's filters from a filter text. A text of the classic form
// "description|pattern|description|pattern" becomes one Qt filter per pair,
// "description (pattern)" (the description alone when it already names the pattern);
// any other text is taken as a Qt filter list ("A (*.a);;B (*.b)").
QStringList qtNameFilters(const std::string& filter);

// `path` with "." + `suffix` added when its file name has no extension. A leading dot of
// `suffix` is ignored; an empty suffix adds nothing.
QString withDefaultSuffix(const QString& path, const std::string& suffix);

// Asks for a file to save to; nothing when cancelled. A name typed without extension gets
// `defaultSuffix` before the dialog checks whether it would replace a file.
std::optional<std::string> runSaveDialog(QWidget* parent, const std::string& defaultSuffix,
                                         const std::string& filter);

}  // namespace qm::ui
