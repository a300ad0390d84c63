// The wrapper of the web-browser control (platform/html) as the main window
// and the HTML dialogs call it: Navigate, the Document property and the
// rectangle, by the control's dispatch ids. The event BeforeNavigate2 comes
// through a sink of the host (before_navigate_sink.h).
#pragma once

#include "reader/host/control_wrapper.h"

#include <cstdint>
#include <string_view>

class CWebBrowser2 : public CControlWrapper {
public:
    const plat::Guid& GetClsid() const override;

    // Dispid 104: the URL as text and four variant references (a null one
    // passes an empty variant); no result.
    void Navigate(std::u16string_view url, plat::Variant* flags, plat::Variant* targetFrameName,
        plat::Variant* postData, plat::Variant* headers);
    // Dispid 203: the document's dispatch object, or null.
    plat::DispatchPtr GetDocument() const;
    // Dispids 206 to 209: property puts of 32-bit integers, in pixels.
    void SetLeft(int32_t left);
    void SetTop(int32_t top);
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
};
