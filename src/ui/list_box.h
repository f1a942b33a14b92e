// A list of text rows with a fixed row height, showing a list box control of the model.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

namespace qm::ui {

class ListBox : public QListWidget {
public:
    explicit ListBox(int rowHeight, QWidget* parent = nullptr);

    // Each of these changes the widget only where it differs from the arguments.
    void setTexts(const std::vector<std::string>& items);
    void setSelection(const std::vector<bool>& selected);
    void setCurrent(int row);

    std::vector<bool> selection() const;
};

}  // namespace qm::ui
