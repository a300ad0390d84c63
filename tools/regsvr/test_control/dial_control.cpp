/*
 * A small COM control for the registrar's tests, with properties, methods and events that are
 * simple enough to predict. DispatchMap ties dispatch ids and names to the private methods,
 * DialEvents describes the events, and m_events delivers them to connected sinks. DialModule lists
 * the class and its type library for registration, and the macro at the end builds the module's
 * entries from it.
 */
#include "tools/regsvr/test_control/dial_control.h"

#include "platform/com/connection_point.h"
#include "platform/com/dispatch_impl.h"
#include "platform/com/module_entries.h"

#include <memory>

namespace dial {
namespace {

// The parameter types here must agree with what Step passes to FireEvent: a text and two I4 by
// reference for 1, one I4 for 2. The static is built on the first call and shared by the Dial
// objects.
const plat::InterfaceInfo& DialEvents()
{
    static const plat::InterfaceInfo info(u"_IDialEvents", kIidDialEvents, {
        {1, u"Moved", plat::DISPATCH_METHOD, {plat::VT_BSTR, plat::VT_BYREF | plat::VT_I4, plat::VT_BYREF | plat::VT_I4}, plat::VT_EMPTY},
        {2, u"Changed", plat::DISPATCH_METHOD, {plat::VT_I4}, plat::VT_EMPTY},
    });
    return info;
}

class Dial : public plat::DispatchImpl<Dial>, public plat::IConnectionPointContainer {
public:
    static const plat::DispatchTable<Dial>& DispatchMap()
    {
        using namespace plat;
        // The parameter and result types come from the member functions, so changing a signature
        // changes what callers see.
        static const DispatchTable<Dial> table(u"IDial", kIidDial, {
            DispProperty(1, u"Caption", &Dial::GetCaption, &Dial::PutCaption),
            DispProperty(2, u"Mode", &Dial::GetMode, &Dial::PutMode),
            DispPropertyGet(3, u"Width", &Dial::GetWidth),
            DispMethod(4, u"SetColor", &Dial::SetColor),
            DispMethod(5, u"Step", &Dial::Step),
            DispMethod(6, u"MakeToken", &Dial::MakeToken),
            DispMethod(7, u"Half", &Dial::Half),
            DispMethod(8, u"Next", &Dial::Next),
        });
        return table;
    }

    // The token must not outlive the object whose record it was registered with.
    ~Dial()
    {
        if (m_token)
            plat::ReleaseHandle(m_token, kRecordType);
    }

    // The pointer leads to a member, so it is valid only as long as this object lives.
    std::vector<plat::ConnectionPoint*> ConnectionPoints() override { return {&m_events}; }

private:
    plat::Bstr GetCaption() const { return m_caption; }
    void PutCaption(const plat::Bstr& caption) { m_caption = caption; }
    int16_t GetMode() const { return m_mode; }
    // A refused value leaves the old mode in place, and the HRESULT tells the caller why.
    plat::HRESULT PutMode(int16_t mode)
    {
        if (mode != 0 && mode != 1)
            return plat::E_INVALIDARG;
        m_mode = mode;
        return plat::S_OK;
    }
    int32_t GetWidth() const { return 214; }
    bool SetColor(int16_t red, int16_t green, int16_t blue)
    {
        auto inRange = [](int16_t v) { return v >= 0 && v <= 255; };
        return inRange(red) && inRange(green) && inRange(blue);
    }
    void Step(int32_t n)
    {
        // Locals that sinks may write to. The pointers hold only while the first FireEvent runs,
        // so a sink must not keep them.
        int32_t first = n;
        int32_t last = n + 9;
        m_events.FireEvent(1, m_caption, plat::Variant::ByRef(&first), plat::Variant::ByRef(&last));
        // Must come after the first event, as it sends the sum of what the sinks left: Step(1)
        // with nothing changed gives 1 + 10 = 11.
        m_events.FireEvent(2, first + last);
    }
    int32_t MakeToken()
    {
        // The record is refilled on every call, but registered once: later calls return the same
        // token.
        m_record = {m_mode, GetWidth()};
        if (!m_token)
            m_token = plat::RegisterHandle(kRecordType, &m_record, sizeof m_record);
        return m_token;
    }
    double Half(double value) const { return value / 2; }
    // Unsigned arithmetic wraps, so the largest value gives 0.
    uint32_t Next(uint32_t value) const { return value + 1; }

    plat::Bstr m_caption;
    int16_t m_mode = 0;
    DialRecord m_record{};
    // 0 means that no token has been made yet; both MakeToken and the destructor test for it.
    plat::HandleToken m_token = 0;
    plat::ConnectionPoint m_events{DialEvents()};
};

const plat::ComModule& DialModule()
{
    // Built on first use and kept for the life of the module. The factory creates Dial objects,
    // and the interfaces listed with the type library are the same two that the class uses.
    static const plat::ComModule module(
        {plat::ClassEntry{
            .clsid = kClsid,
            .description = u"Dial Class",
            .progId = kProgId,
            .versionIndependentProgId = kVersionIndependentProgId,
            .programmable = true,
            .control = true,
            .insertable = true,
            .toolboxBitmap = 101,
            .miscStatus = u"131473",
            .categories = {plat::CategorySafeForScripting(), plat::CategorySafeForInitializing()},
            .factory = std::make_shared<plat::ClassFactory<Dial>>(),
        }},
        plat::TypeLibEntry{
            .libid = kLibid,
            .name = u"QVROTESTLib",
            .interfaces = {{kIidDial, u"IDial"}, {kIidDialEvents, u"_IDialEvents"}},
        });
    return module;
}

} // namespace
} // namespace dial

QVRO_COM_MODULE_ENTRIES(dial::DialModule())
