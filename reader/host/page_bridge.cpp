/*
 * Reads and writes the attributes of one page element, and clicks or fills others, through
 * dispatch calls on the browser's document. Each operation looks its element up again with
 * FindElement, so no element is held between calls. The public getters and setters go through
 * GetAttributeValue and SetAttributeValue, which turn the index into a name; the getters then sort
 * the returned variant by its type.
 */
#include "reader/host/page_bridge.h"

#include "platform/com/dispatch_call.h"
#include "platform/html/html_dispatch.h"
#include "platform/text/utf_conversion.h"
#include "reader/core/profile.h"
#include "reader/host/page_attribute_table.h"
#include "reader/host/web_browser2.h"

#include <algorithm>

using plat::Variant;

namespace {

constexpr char kMainBrow[] = "mainbrow";

// The flags argument of getAttribute and setAttribute.
const Variant kNoFlags{int32_t(0)};

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

bool PageBridge::FindElement(std::string_view id, plat::DispatchPtr& element) const
{
    // Emptied first, so that a reused pointer doesn't keep an earlier element when a step below
    // fails.
    element.reset();
    plat::DispatchPtr document = m_browser.GetDocument();
    if (!document)
        return false;
    Variant all;
    if (plat::Failed(plat::GetProperty(*document, plat::DISPID_HTMLDOCUMENT_ALL, all)) || !all.Dispatch())
        return false;
    Variant item;
    const Variant args[] = {Variant(plat::Utf8ToUtf16(id)), Variant(int16_t(0))};
    if (plat::Failed(all.Dispatch()->Invoke(plat::DISPID_HTMLCOLLECTION_ITEM, plat::DISPATCH_METHOD, args, &item)))
        return false;
    element = item.Dispatch();
    // A successful call is not yet a match: a result that holds no object gives FALSE here.
    return element != nullptr;
}

bool PageBridge::SetAttributeValue(int32_t index, const Variant& value)
{
    const char16_t* name = PageAttributeName(index);
    plat::DispatchPtr element;
    // The name is tested first, so a bad index fails before the document is touched.
    if (!name || !FindElement(kMainBrow, element))
        return false;
    return plat::Succeeded(plat::CallMethod(*element, plat::DISPID_HTMLELEMENT_SETATTRIBUTE,
        {Variant(name), value, kNoFlags}));
}

bool PageBridge::GetAttributeValue(int32_t index, Variant& value) const
{
    const char16_t* name = PageAttributeName(index);
    plat::DispatchPtr element;
    if (!name || !FindElement(kMainBrow, element))
        return false;
    return plat::Succeeded(plat::CallMethod(*element, plat::DISPID_HTMLELEMENT_GETATTRIBUTE,
        {Variant(name), kNoFlags}, &value));
}

bool PageBridge::SetPageAttribute(int32_t index, std::u16string_view text)
{
    return SetAttributeValue(index, Variant(text));
}

bool PageBridge::SetPageAttribute(int32_t index, int32_t value)
{
    return SetAttributeValue(index, Variant(value));
}

bool PageBridge::GetPageAttribute(int32_t index, int32_t& value) const
{
    value = -1;
    Variant read;
    if (!GetAttributeValue(index, read))
        return false;
    switch (read.Vt()) {
    case plat::VT_I4:
        value = read.I4();
        break;
    case plat::VT_I2:
        value = read.I2();
        break;
    case plat::VT_BOOL:
        value = read.Bool() ? -1 : 0;
        break;
    default:
        break;
    }
    // TRUE says only that the read succeeded: the text "2" also ends here, with the value still
    // -1.
    return true;
}

bool PageBridge::GetPageAttribute(int32_t index, char16_t* buffer, int32_t capacity) const
{
    if (!buffer || capacity < 1)
        return false;
    buffer[0] = u'\0';
    Variant read;
    if (!GetAttributeValue(index, read))
        return false;
    if (read.Vt() != plat::VT_BSTR)
        return true;
    std::u16string_view text = read.BstrValue().View();
    // One unit is kept for the terminator: with capacity 4, "abcdef" gives a count of 3.
    size_t count = std::min(text.size(), size_t(capacity - 1));
    // A cut between the two halves of a pair would leave half a character.
    if (count < text.size() && count > 0 && IsHighSurrogate(text[count - 1]))
        --count;
    std::copy_n(text.data(), count, buffer);
    buffer[count] = u'\0';
    return true;
}

void PageBridge::ClickElement(std::string_view id)
{
    plat::DispatchPtr element;
    if (FindElement(id, element))
        plat::CallMethod(*element, plat::DISPID_HTMLELEMENT_CLICK);
}

void PageBridge::SetElementHtml(std::string_view id, std::u16string_view html)
{
    plat::DispatchPtr element;
    if (FindElement(id, element))
        plat::PutProperty(*element, plat::DISPID_HTMLELEMENT_INNERHTML, Variant(html));
}

// The result of each write is ignored, so one that fails doesn't stop those after it.
void PageBridge::ResetPageAttributes(const CProfile& profile)
{
    // The cast selects the integer overload. The integer getter reads such a zero back as 0, while
    // the text "0" would give -1.
    for (int32_t index : {kAttrDisplayType, kAttrPageHandle, kAttrBianName, kAttrBuName, kAttrBookName,
             kAttrRollName, kAttrPageNo, kAttrPagePosition})
        SetPageAttribute(index, int32_t(0));
    SetPageAttribute(kAttrColorPattern, profile.m_colorPattern);
}
