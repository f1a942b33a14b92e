/*
 * Joins the thread to COM on construction and leaves it on destruction, but only if the
 * constructor's own call succeeded.
 */
#include "platform/windows_com.h"

#include <objbase.h>

#include "platform/error.h"
#include "platform/windows_message.h"

namespace qm::platform {

ComApartment::ComApartment(const std::string& failurePrefix) {
    const HRESULT result =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (SUCCEEDED(result)) {
        entered_ = true;  // S_FALSE too: every successful call needs its CoUninitialize
    } else if (result != RPC_E_CHANGED_MODE) {
        throw Error(failurePrefix + resultReason(result));
    }
}

ComApartment::~ComApartment() {
    // After RPC_E_CHANGED_MODE nothing was entered, so a CoUninitialize here would undo an
    // initialisation made elsewhere.
    if (entered_)
        ::CoUninitialize();
}

}  // namespace qm::platform
