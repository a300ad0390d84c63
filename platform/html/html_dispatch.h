// The document object model as dispatch objects, for the program: the
// browser's Document property gives the document; its "all" collection's
// item(id, index) the element; the element's getAttribute, setAttribute,
// click and innerHTML are what the page bridge calls. Names ignore case, as
// every dispatch name does.
//
// Document (interface IQvroHtmlDocument):
//   1 all (get)             the collection of every element
//   2 body (get)
//   3 getElementById(BSTR)  the first element of that id, or a null dispatch
//   4 createElement(BSTR)   a new element outside the tree
// Collection (IQvroHtmlCollection):
//   0 item(id or number [, index])   the index-th element of that id (a
//                                    number alone: the n-th element), or a
//                                    null dispatch
//   1 length (get)
// Element (IQvroHtmlElement):
//   1 getAttribute(name [, flags])   the value as stored; VT_NULL when missing
//   2 setAttribute(name, value [, flags])   stores the variant as it is
//   3 removeAttribute(name [, flags]) -> BOOL
//   4 click()               runs the handlers before it returns
//   5 innerHTML (get/put)   6 innerText (get/put)   7 id (get)
//   8 tagName (get)         9 value (get/put)       10 checked (get/put)
//   11 selectedIndex (get/put)   12 length (get)
//   13 add(option [, index])     14 text (get/put)  15 outerHTML (get)
//   16 style (get): display and cssText (get/put)
//   17 remove(index)        18 item(index)          19 object (get): the
//                                                   hosted control
// Calls on an element whose page is gone do what the tree allows and run no
// script.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/html/html_document.h"

#include <memory>

namespace plat {

// The members the program calls, by dispatch id.
enum : DISPID {
    DISPID_HTMLDOCUMENT_ALL = 1,
    DISPID_HTMLCOLLECTION_ITEM = 0,
    DISPID_HTMLELEMENT_GETATTRIBUTE = 1,
    DISPID_HTMLELEMENT_SETATTRIBUTE = 2,
    DISPID_HTMLELEMENT_CLICK = 4,
    DISPID_HTMLELEMENT_INNERHTML = 5,
    DISPID_HTMLELEMENT_VALUE = 9,
};

// What the dispatch objects ask of the browser engine: clicks run page
// script.
class IHtmlDomActions {
public:
    virtual ~IHtmlDomActions();
    virtual bool ClickElement(const HtmlElementPtr& element) = 0;
};

DispatchPtr MakeDocumentDispatch(std::shared_ptr<HtmlDocument> document, std::weak_ptr<IHtmlDomActions> actions);
DispatchPtr MakeElementDispatch(HtmlElementPtr element, std::weak_ptr<IHtmlDomActions> actions);
// The element that a dispatch object of MakeElementDispatch stands for, or
// null for any other object.
HtmlElementPtr ElementOfDispatch(const DispatchPtr& object);

} // namespace plat
