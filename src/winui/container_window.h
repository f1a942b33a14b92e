// The window class of panels, pages and group boxes: a plain area in the dialog colour
// that holds controls and hands their notifications to the top-level window.
#pragma once

#include <windows.h>

namespace qm::winui {

// The class name; the class is registered on first use.
const wchar_t* containerClass();

// A bevelled container draws a raised one-pixel edge round itself.
void setBevelled(HWND container, bool bevelled);

// The program's own module, whose resources and window classes these are.
HINSTANCE programInstance();

// Registers a window class of the program: the arrow cursor, the dialog colour behind.
// Returns `name`.
const wchar_t* registerWindowClass(const wchar_t* name, WNDPROC proc);

}  // namespace qm::winui
