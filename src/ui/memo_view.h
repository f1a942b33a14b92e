// The read-only multi-line view of a memo control: shows the model's lines and follows
// the end, so the newest line of a running log is always on screen.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace qm::ui {

class MemoView : public QPlainTextEdit {
public:
    explicit MemoView(QWidget* parent = nullptr);

    // Brings the view in line with `lines`. Lines added at the end, and a changed last
    // line (the progress line of a transfer), are patched in place; anything else
    // redraws the whole text. Nothing happens when the lines are the ones shown.
    void showLines(const std::vector<std::string>& lines);
    const std::vector<std::string>& shownLines() const { return shown_; }

private:
    void replaceLastBlock(const std::string& line);
    void appendLines(const std::vector<std::string>& lines, size_t from);
    void scrollToEnd();

    std::vector<std::string> shown_;
};

}  // namespace qm::ui
