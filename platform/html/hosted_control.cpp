/*
 * Turns an OBJECT element's class id text into a Guid, creates the control for it and wires the
 * control's events to the element's document. Create advises a sink on the first connection point;
 * a control that has none, or refuses the sink, is still returned, with Events() null. The sink
 * looks up each event's name by its id and passes it on, and the destructor ends the connection.
 */
#include "platform/html/hosted_control.h"

#include "platform/com/class_objects.h"
#include "platform/com/connection_point.h"
#include "platform/html/html_document.h"
#include "platform/text/ascii_case.h"

namespace plat {
namespace {

// Receives the control's events and hands them to the element's document
// by the event's name.
class ControlEventSink final : public IDispatch {
public:
    ControlEventSink(const InterfaceInfo& events, const std::shared_ptr<HtmlNode>& object)
        : m_events(events)
        , m_object(object)
    {
    }

    const InterfaceInfo* GetTypeInfo() const override { return &m_events; }

    HRESULT GetIDsOfNames(std::u16string_view name, DISPID& id) const override
    {
        return m_events.GetIDOfName(name, id);
    }

    HRESULT Invoke(DISPID id, uint16_t, std::span<const Variant> args, Variant* result) override
    {
        if (result)
            *result = Variant();
        const MemberInfo* member = m_events.FindMember(id);
        if (!member)
            return DISP_E_MEMBERNOTFOUND;
        std::shared_ptr<HtmlNode> node = m_object.lock();
        if (!node)
            return S_OK;
        std::shared_ptr<HtmlDocument> document = node->Document();
        if (document)
            document->ControlEvent(*node->AsElement(), member->name, args);
        return S_OK;
    }

private:
    const InterfaceInfo& m_events;
    // Weak because the element holds its HostedControl, which holds this sink; a strong pointer
    // would close a ring that keeps all three alive.
    std::weak_ptr<HtmlNode> m_object;
};

} // namespace

std::optional<Guid> ParseObjectClassId(std::u16string_view classid)
{
    while (!classid.empty() && classid.front() == u' ')
        classid.remove_prefix(1);
    while (!classid.empty() && classid.back() == u' ')
        classid.remove_suffix(1);
    if (classid.size() < 6 || !EqualsAsciiNoCase(classid.substr(0, 6), u"clsid:"))
        return std::nullopt;
    std::u16string text(classid.substr(6));
    // The bare form gets its braces here, so 8856F961-… becomes {8856F961-…}; text that already
    // starts with a brace goes to the parser as it is.
    if (text.empty() || text.front() != u'{')
        text = u"{" + text + u"}";
    return Guid::Parse(std::u16string_view(text));
}

std::shared_ptr<HostedControl> HostedControl::Create(HtmlElement& object, const Guid& clsid, HRESULT& status)
{
    std::shared_ptr<HostedControl> control(new HostedControl());
    control->m_clsid = clsid;
    status = CreateInstance(clsid, control->m_object);
    // Success without an object is turned into E_FAIL, so a null return comes with a failed status
    // either way.
    if (Failed(status) || !control->m_object) {
        if (Succeeded(status))
            status = E_FAIL;
        return nullptr;
    }
    auto* container = dynamic_cast<IConnectionPointContainer*>(control->m_object.get());
    std::vector<ConnectionPoint*> points = container ? container->ConnectionPoints() : std::vector<ConnectionPoint*>{};
    if (!points.empty() && points.front()) {
        ConnectionPoint* point = points.front();
        control->m_sink = std::make_shared<ControlEventSink>(point->Info(), object.shared_from_this());
        if (Succeeded(point->Advise(control->m_sink, control->m_cookie)))
            control->m_events = &point->Info();
        else
            control->m_sink.reset();
    }
    return control;
}

HostedControl::~HostedControl()
{
    // m_sink stays set only where Advise succeeded, and that branch also sets m_events, so
    // m_events is not null here.
    if (m_sink && m_object)
        DisconnectEvents(m_object, m_events->Iid(), m_cookie);
}

} // namespace plat
