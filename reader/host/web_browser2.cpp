/*
 * Turns each call of the browser wrapper into a dispatch call by id: a method call for navigation,
 * a property get for the document and property puts for the rectangle. Only the document get looks
 * at the call's result.
 */
#include "reader/host/web_browser2.h"

#include "platform/html/web_browser_ids.h"

namespace {

// The variant returned refers to its target, so both target and empty must outlive the call it is
// passed to.
plat::Variant Reference(plat::Variant* target, plat::Variant& empty)
{
    return plat::Variant::ByRef(target ? target : &empty);
}

} // namespace

const plat::Guid& CWebBrowser2::GetClsid() const
{
    return plat::kWebBrowserClsid;
}

void CWebBrowser2::Navigate(std::u16string_view url, plat::Variant* flags, plat::Variant* targetFrameName,
    plat::Variant* postData, plat::Variant* headers)
{
    // One empty variant per optional argument, so no two references share storage.
    plat::Variant empty[4];
    InvokeMethod(plat::DISPID_WEBBROWSER_NAVIGATE,
        {plat::Variant(url), Reference(flags, empty[0]), Reference(targetFrameName, empty[1]),
            Reference(postData, empty[2]), Reference(headers, empty[3])});
}

plat::DispatchPtr CWebBrowser2::GetDocument() const
{
    plat::Variant document;
    if (plat::Failed(InvokeGet(plat::DISPID_WEBBROWSER_DOCUMENT, document)))
        return nullptr;
    return document.Dispatch();
}

void CWebBrowser2::SetLeft(int32_t left)
{
    InvokePut(plat::DISPID_WEBBROWSER_LEFT, plat::Variant(left));
}

void CWebBrowser2::SetTop(int32_t top)
{
    InvokePut(plat::DISPID_WEBBROWSER_TOP, plat::Variant(top));
}

void CWebBrowser2::SetWidth(int32_t width)
{
    InvokePut(plat::DISPID_WEBBROWSER_WIDTH, plat::Variant(width));
}

void CWebBrowser2::SetHeight(int32_t height)
{
    InvokePut(plat::DISPID_WEBBROWSER_HEIGHT, plat::Variant(height));
}
