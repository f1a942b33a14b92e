/*
 * Shows lines as plain text and edits only the end of the document when the rest is unchanged. The
 * new lines are compared with `shown_`, the copy of what was last drawn, which must match the
 * document because it decides where edits go.
 */
#include "ui/memo_view.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "platform/text.h"
#include "ui/qt_text.h"

namespace qm::ui {

MemoView::MemoView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void MemoView::showLines(const std::vector<std::string>& lines) {
    if (lines == shown_)
        return;
    // `same` counts the leading lines in common. From {a,b} to {a,b,c} it is 2 and c is appended;
    // to {a,x,c} it is 1, so b becomes x and c is appended.
    const auto [diff, unused] =
        std::mismatch(shown_.begin(), shown_.end(), lines.begin(), lines.end());
    const size_t same = static_cast<size_t>(diff - shown_.begin());
    // An empty document still has one block, so appending to it would leave a blank first line.
    if (shown_.empty() || lines.empty()) {
        setPlainText(toQt(text::join(lines, "\n")));
    } else if (same == shown_.size()) {
        appendLines(lines, same);
    } else if (same + 1 == shown_.size() && lines.size() >= shown_.size()) {
        replaceLastBlock(lines[same]);
        appendLines(lines, same + 1);
    } else {
        setPlainText(toQt(text::join(lines, "\n")));
    }
    shown_ = lines;
    scrollToEnd();
}

void MemoView::replaceLastBlock(const std::string& line) {
    QTextCursor cursor(document()->lastBlock());
    // Selects the line's text, which insertText() then overwrites.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(toQt(line));
}

void MemoView::appendLines(const std::vector<std::string>& lines, size_t from) {
    if (from >= lines.size())
        return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (size_t i = from; i < lines.size(); ++i)
        cursor.insertText("\n" + toQt(lines[i]));
    cursor.endEditBlock();
}

void MemoView::scrollToEnd() {
    QTextCursor end = textCursor();
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace qm::ui
