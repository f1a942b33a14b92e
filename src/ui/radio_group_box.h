// A titled frame with one column of radio buttons, one per item.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

namespace qm::ui {

class RadioGroupBox : public QGroupBox {
public:
    explicit RadioGroupBox(QWidget* parent = nullptr);

    // Replaces the buttons when the items differ from the ones shown.
    void setItems(const std::vector<std::string>& items);
    // Checks button `index`; any index outside the items checks none.
    void setCheckedIndex(int index);
    int checkedIndex() const;
    QRadioButton* button(int index) const;
    int count() const { return static_cast<int>(buttons_.size()); }

    // Reports a click on button `id` (also when it was already checked).
    QButtonGroup& group() { return group_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void arrange();

    QButtonGroup group_;
    // Destroyed before the frame, so Qt never deletes them a second time.
    std::vector<std::unique_ptr<QRadioButton>> buttons_;
    std::vector<std::string> items_;
};

}  // namespace qm::ui
