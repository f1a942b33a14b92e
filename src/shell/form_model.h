// The window as data.
//
// Every control of a window that the program reads or writes is a `Control`: its name (the
// name the code uses, also the Qt objectName), its kind, its parent, its place and size
// relative to the parent, and its content and state. The window keeps its controls in
// creation order, which is the order in which the interface texts are applied. Handlers
// change this data; the Qt layer draws it and feeds user input back into it.
//
// One struct serves every kind; a kind uses the fields that make sense for it:
//   text       caption (labels, buttons, check boxes), title (group boxes, radio groups),
//              content (edits), shown text (combo box)
//   items      entries (list box, combo box, radio group, key=value list), lines (memo)
//   itemIndex  chosen entry (radio group, combo box) or current entry (list box), -1 = none
//   selected   per-entry selection of a multi-select list box, kept as long as `items`
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm::shell {

enum class ControlKind {
    Panel,
    Label,
    Image,
    PageStack,
    Page,
    Button,
    Edit,
    RadioGroup,
    GroupBox,
    CheckBox,
    ListBox,
    ComboBox,
    Memo,
    ValueList,  // key=value lines held as data, never shown
};

enum class Colour { Default, Window, ButtonFace, Silver };

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;  // 0 = as wide as the text (labels)
    int h = 0;
};

struct Control {
    std::string name;
    ControlKind kind = ControlKind::Label;
    std::string parent;  // empty: the window itself
    Rect rect;

    std::string text;
    bool enabled = true;
    bool visible = true;
    bool bold = false;
    int pointSize = 0;  // 0: the window's font size
    bool bevelled = false;
    bool readOnly = false;
    bool password = false;
    bool scrollBar = false;
    Colour colour = Colour::Default;
    std::string buddy;  // the control an access key of this label moves to

    bool checked = false;
    std::vector<std::string> items;
    int itemIndex = -1;
    std::vector<bool> selected;
    bool sorted = false;
    bool multiSelect = false;
    int dropDownRows = 0;
    int activePage = 0;

    std::function<void()> onClick;
    std::function<void()> onDblClick;

    bool isList() const { return kind == ControlKind::ListBox; }
};

// Alphabetical order of a sorted list: letters compared without regard to case first, so
// "emp" sorts next to "EMP", then byte order so the order is total.
bool listOrderLess(std::string_view a, std::string_view b);

// List operations that keep `items`, `selected` and `itemIndex` consistent.
namespace list {
// Adds at the end, or at its alphabetical place in a sorted list; returns the position.
int add(Control& c, const std::string& item);
void insert(Control& c, int pos, const std::string& item);
void erase(Control& c, int pos);
void clear(Control& c);
// Rebuilds a sorted list in alphabetical order; afterwards nothing is selected.
void resort(Control& c);
int count(const Control& c);
bool isSelected(const Control& c, int pos);
void setSelected(Control& c, int pos, bool on);
}  // namespace list

// The run log view: a memo used as an ordered list of lines.
namespace memo {
void append(Control& c, const std::string& line);
std::string last(const Control& c);
void replaceLast(Control& c, const std::string& line);
void clear(Control& c);
}  // namespace memo

class Form {
public:
    explicit Form(std::string name) : name_(std::move(name)) {}
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }

    Control& add(ControlKind kind, std::string name, std::string parent, Rect rect);
    Control& operator[](std::string_view name);  // throws qm::Error for an unknown name
    const Control& operator[](std::string_view name) const;
    Control* find(std::string_view name);
    const Control* find(std::string_view name) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    std::vector<const Control*> childrenOf(std::string_view parent) const;

    // Chooses an entry of a radio group or combo box. When the choice changes, the
    // control's click action runs (as when the user picks it); the same entry runs nothing.
    void setItemIndex(std::string_view name, int index);
    // Chooses entry `index` of a radio group, kept inside its range the way stored
    // settings are read back: above the last entry chooses the last, below 0 none.
    void setClampedItemIndex(std::string_view name, int index);
    // Sets the shown text of a combo box as if typed: the entry of exactly that text
    // becomes the chosen one, or none.
    void setComboText(std::string_view name, const std::string& text);

    // Whether the control is to be drawn: visible, and for a page, the active page of its
    // stack (a stack shows one page and no tabs).
    bool isShown(const Control& c) const;

    // Asks the window to move the keyboard focus; the UI applies each request once.
    void setFocus(std::string_view name);
    const std::string& focusRequest() const { return focus_; }
    unsigned focusSerial() const { return focusSerial_; }

    int clientWidth = 0;
    int clientHeight = 0;
    std::string caption;
    std::string fontFamily;
    int fontPointSize = 8;

private:
    std::string name_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::string focus_;
    unsigned focusSerial_ = 0;
};

}  // namespace qm::shell
