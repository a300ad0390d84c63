// The control an <object classid="clsid:…"> element hosts: created by class
// through platform/com when the element enters a document, connected to the
// control's default event interface, and released with the element.
//
// The control's events go to the element's document (HtmlDocument::
// ControlEvent), where the page's <script for="id" event="Name(args)">
// handlers run; an event that arrives after the page is gone is dropped.
// Placing the control's window is the control site's work; the element's
// layout rectangle says where.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/guid.h"

#include <memory>
#include <optional>
#include <string_view>

namespace plat {

class HtmlElement;

// "clsid:8856F961-340A-11D0-A96B-00C04FD705A2", with or without braces,
// any letter case.
std::optional<Guid> ParseObjectClassId(std::u16string_view classid);

class HostedControl {
public:
    // The control for an OBJECT element, or null with the status of the
    // creation (REGDB_E_CLASSNOTREG and the like) in `status`.
    static std::shared_ptr<HostedControl> Create(HtmlElement& object, const Guid& clsid, HRESULT& status);
    ~HostedControl();
    HostedControl(const HostedControl&) = delete;
    HostedControl& operator=(const HostedControl&) = delete;

    const DispatchPtr& Object() const { return m_object; }
    const Guid& Clsid() const { return m_clsid; }
    // The event interface the page's handlers are bound to, or null when
    // the control fires none.
    const InterfaceInfo* Events() const { return m_events; }

private:
    HostedControl() = default;

    Guid m_clsid;
    DispatchPtr m_object;
    DispatchPtr m_sink;
    const InterfaceInfo* m_events = nullptr;
    uint32_t m_cookie = 0;
};

} // namespace plat
