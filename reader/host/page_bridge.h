// The main window's bridge to its page: the attributes of the element
// "mainbrow" by their index in PageAttributeTable, clicks on marker
// elements (whose handlers run page script before the click returns) and
// the inner HTML of elements, all through the document object of the
// window's browser control.
//
// No operation shows a message: a missing element or a failing document
// call gives FALSE, or no effect for clicks and inner HTML, and the caller
// decides. User interface thread only.
#pragma once

#include "platform/com/dispatch.h"

#include <cstdint>
#include <string_view>

class CProfile;
class CWebBrowser2;

class PageBridge {
public:
    // The browser must outlive the bridge.
    explicit PageBridge(CWebBrowser2& browser) : m_browser(browser) {}

    // The first element with the id (document.all.item(id, 0)); FALSE and
    // no element when the browser has no document or no such element.
    bool FindElement(std::string_view id, plat::DispatchPtr& element) const;

    // setAttribute on "mainbrow" with a string or a 32-bit integer variant;
    // TRUE when the element exists and the call succeeds.
    bool SetPageAttribute(int32_t index, std::u16string_view text);
    bool SetPageAttribute(int32_t index, int32_t value);

    // The value starts at -1. A 32-bit integer is given as it is, a 16-bit
    // integer or a boolean widened with its sign (true gives -1); any other
    // value (text too) leaves -1. FALSE only when the element is missing or
    // the call fails.
    bool GetPageAttribute(int32_t index, int32_t& value) const;
    // The buffer is emptied first; a text value is copied, cut to the
    // capacity less one unit (never inside a surrogate pair) and
    // terminated; any other value leaves it empty. FALSE when the element
    // is missing, the call fails or the capacity is below 1.
    bool GetPageAttribute(int32_t index, char16_t* buffer, int32_t capacity) const;

    // The element's click: its handlers run before this returns. Nothing
    // happens when the element is missing.
    void ClickElement(std::string_view id);
    void SetElementHtml(std::string_view id, std::u16string_view html);

    // The command "setallattributes:[]": integer 0 into "sDisplayType",
    // "sPageHandle", "sBianName", "sBuName", "sBookName", "sRollName",
    // "sPageNo" and "sPagePosition" in this order, then the user's colour
    // pattern into "sColorPattern".
    void ResetPageAttributes(const CProfile& profile);

private:
    bool SetAttributeValue(int32_t index, const plat::Variant& value);
    bool GetAttributeValue(int32_t index, plat::Variant& value) const;

    CWebBrowser2& m_browser;
};
