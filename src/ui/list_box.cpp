/*
 * Shows texts as rows of one forced height and carries the selection as one flag per row. The
 * setters compare before they write, so repeating a state changes nothing and emits no signals.
 * Texts must be set before selection and current row, because refilling the list drops both.
 */
#include "ui/list_box.h"

#include <QStyledItemDelegate>

#include "ui/qt_text.h"

namespace qm::ui {

namespace {

class FixedRowDelegate : public QStyledItemDelegate {
public:
    FixedRowDelegate(int rowHeight, QObject* parent)
        : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the height is overridden; the width still follows the text and style.
        size.setHeight(rowHeight_);
        return size;
    }

private:
    int rowHeight_;
};

}  // namespace

ListBox::ListBox(int rowHeight, QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedRowDelegate(rowHeight, this));  // owned by the list as its parent
    // Lets the view measure one row for all, which holds because the delegate gives them the same
    // height.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ListBox::setTexts(const std::vector<std::string>& items) {
    bool same = count() == static_cast<int>(items.size());
    for (int i = 0; same && i < count(); ++i)
        same = item(i)->text() == toQt(items[i]);
    if (same)
        return;
    clear();
    for (const std::string& s : items)
        addItem(toQt(s));
}

void ListBox::setSelection(const std::vector<bool>& selected) {
    for (int i = 0; i < count(); ++i) {
        // Rows beyond the vector count as unselected: with three rows and one flag, rows 1 and 2
        // are cleared.
        const bool on = i < static_cast<int>(selected.size()) && selected[i];
        if (item(i)->isSelected() != on)
            item(i)->setSelected(on);
    }
}

void ListBox::setCurrent(int row) {
    if (currentRow() == row)
        return;
    if (row >= 0 && row < count()) {
        // NoUpdate moves the current row without selecting it, so the flags from setSelection()
        // survive.
        setCurrentRow(row, QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

std::vector<bool> ListBox::selection() const {
    std::vector<bool> out(static_cast<size_t>(count()), false);
    for (int i = 0; i < count(); ++i)
        out[static_cast<size_t>(i)] = item(i)->isSelected();
    return out;
}

}  // namespace qm::ui
