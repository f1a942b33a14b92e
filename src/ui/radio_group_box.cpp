#include "ui/radio_group_box.h"

#include <QEvent>
#include <algorithm>

#include "ui/qt_text.h"

namespace qm::ui {

RadioGroupBox::RadioGroupBox(QWidget* parent) : QGroupBox(parent) {
    group_.setExclusive(true);
}

void RadioGroupBox::setItems(const std::vector<std::string>& items) {
    if (items == items_)
        return;
    items_ = items;
    for (const auto& b : buttons_)
        group_.removeButton(b.get());
    buttons_.clear();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto b = std::make_unique<QRadioButton>(toQt(items[i]), this);
        group_.addButton(b.get(), i);
        b->show();
        buttons_.push_back(std::move(b));
    }
    arrange();
}

void RadioGroupBox::setCheckedIndex(int index) {
    if (index == checkedIndex())
        return;
    if (index >= 0 && index < count()) {
        buttons_[index]->setChecked(true);
        return;
    }
    // An exclusive group never lets the last checked button go; open it for a moment.
    group_.setExclusive(false);
    for (const auto& b : buttons_)
        b->setChecked(false);
    group_.setExclusive(true);
}

int RadioGroupBox::checkedIndex() const {
    return group_.checkedId();
}

QRadioButton* RadioGroupBox::button(int index) const {
    return index >= 0 && index < count() ? buttons_[index].get() : nullptr;
}

void RadioGroupBox::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrange();
}

void RadioGroupBox::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        arrange();
}

// The buttons share the height below the title equally, each row as high as the space
// allows, the left-over pixels split above and below, as the classic radio group does.
void RadioGroupBox::arrange() {
    if (buttons_.empty())
        return;
    const int textHeight = fontMetrics().height();
    const int n = count();
    const int room = height() - textHeight - 5;
    const int rowHeight = std::max(room / n, 1);
    const int top = textHeight + 1 + (room % n) / 2;
    const int width = std::max(this->width() - 16, 1);
    for (int i = 0; i < n; ++i)
        buttons_[i]->setGeometry(8, top + i * rowHeight, width, rowHeight);
}

}  // namespace qm::ui
