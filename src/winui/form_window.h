// A top-level window that shows one form of the model: fixed in size (its client area is
// the form's), with a caption and a close box but no minimise or maximise box.
//
// The window procedure hands the controls' notifications to the form's view. Closing the
// window (close box, Alt+F4, the system asking) runs `onClose`; the window itself only
// hides, so that nothing a running action still holds goes away under it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "shell/form_model.h"
#include "winui/font_cache.h"
#include "winui/form_view.h"

namespace qm::winui {

class FormWindow {
public:
    // `owner`: the window this one stays above (a dialog's parent), or null.
    FormWindow(shell::Form& form, FormView::Actions actions, FontCache& fonts,
               HWND owner = nullptr);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND handle() const { return hwnd_; }
    FormView& view() { return *view_; }
    void sync() { view_->sync(); }

    // What closing the window does; without it the window hides.
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    // The end of the user's session (sign-out, shutdown): `mayEnd` answers the system's
    // question whether the program may end now (false holds it back); `ending` runs
    // when the session ends for good, just before the system ends the program.
    void setSessionEnd(std::function<bool()> mayEnd, std::function<void()> ending) {
        mayEnd_ = std::move(mayEnd);
        ending_ = std::move(ending);
    }

    void show();
    void hide();
    bool isVisible() const;
    // Centred on the work area of the screen, or over its owner when it has one.
    void centre();

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);

    HWND hwnd_ = nullptr;
    HWND owner_ = nullptr;
    HWND lastFocus_ = nullptr;  // the control that had the keyboard when the window lost it
    std::unique_ptr<FormView> view_;
    std::function<void()> onClose_;
    std::function<bool()> mayEnd_;
    std::function<void()> ending_;
};

}  // namespace qm::winui
