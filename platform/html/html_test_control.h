// Test helper (included by the tests only): a control served inside the test
// process, for pages that host one with <object classid="clsid:…">. It keeps
// what the page hands it and fires its events when the test asks.
//
// IGauge:  1 URL (get/put I4)   2 Caption (get/put BSTR)   3 Mode (get/put I2,
//          0 to 3 only)   4 SetFont() counts calls   5 Twice(I4) -> I4
// Events:  1 AddDatum(I4)   2 HanziInfo(I4)
#pragma once

#include "platform/com/class_factory.h"
#include "platform/com/class_objects.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch_impl.h"

#include <memory>
#include <vector>

namespace plat::test_control {

inline const Guid kGaugeClsid = GuidFromLiteral("{3C1F2A10-7B4D-4E2A-8F60-1D2C3B4A5E61}");
inline const Guid kGaugeEventsIid = GuidFromLiteral("{3C1F2A11-7B4D-4E2A-8F60-1D2C3B4A5E61}");

inline const InterfaceInfo& GaugeEvents()
{
    static const InterfaceInfo info(u"_IGaugeEvents", kGaugeEventsIid, {
        {1, u"AddDatum", DISPATCH_METHOD, {VT_I4}, VT_EMPTY},
        {2, u"HanziInfo", DISPATCH_METHOD, {VT_I4}, VT_EMPTY},
    });
    return info;
}

class Gauge : public DispatchImpl<Gauge>, public IConnectionPointContainer {
public:
    static const DispatchTable<Gauge>& DispatchMap()
    {
        static const DispatchTable<Gauge> table(u"IGauge", GuidFromLiteral("{3C1F2A12-7B4D-4E2A-8F60-1D2C3B4A5E61}"), {
            DispProperty(1, u"URL", &Gauge::GetUrl, &Gauge::PutUrl),
            DispProperty(2, u"Caption", &Gauge::GetCaption, &Gauge::PutCaption),
            DispProperty(3, u"Mode", &Gauge::GetMode, &Gauge::PutMode),
            DispMethod(4, u"SetFont", &Gauge::SetFont),
            DispMethod(5, u"Twice", &Gauge::Twice),
        });
        return table;
    }

    // Every gauge made, so that a test finds the one a page hosts.
    static std::vector<std::weak_ptr<Gauge>>& Made()
    {
        static std::vector<std::weak_ptr<Gauge>> made;
        return made;
    }

    std::vector<ConnectionPoint*> ConnectionPoints() override { return {&m_events}; }

    void FireAddDatum(int32_t token) { m_events.FireEvent(1, token); }
    void FireHanziInfo(int32_t code) { m_events.FireEvent(2, code); }

    int32_t url = 0;
    Bstr caption;
    int16_t mode = 0;
    int fontCalls = 0;
    std::vector<int32_t> urls;

private:
    int32_t GetUrl() const { return url; }
    void PutUrl(int32_t value)
    {
        url = value;
        urls.push_back(value);
    }
    Bstr GetCaption() const { return caption; }
    void PutCaption(const Bstr& value) { caption = value; }
    int16_t GetMode() const { return mode; }
    HRESULT PutMode(int16_t value)
    {
        if (value < 0 || value > 3)
            return E_INVALIDARG;
        mode = value;
        return S_OK;
    }
    void SetFont() { ++fontCalls; }
    int32_t Twice(int32_t value) const { return value * 2; }

    ConnectionPoint m_events{GaugeEvents()};
};

class GaugeFactory final : public IClassFactory {
public:
    HRESULT CreateInstance(DispatchPtr& object) override
    {
        auto gauge = std::make_shared<Gauge>();
        Gauge::Made().push_back(gauge);
        object = gauge;
        return S_OK;
    }
};

// Serves the gauge while it lives.
class GaugeClass {
public:
    GaugeClass() { RegisterClassObject(kGaugeClsid, std::make_shared<GaugeFactory>()); }
    ~GaugeClass()
    {
        RevokeClassObject(kGaugeClsid);
        Gauge::Made().clear();
    }

    static std::shared_ptr<Gauge> Last()
    {
        return Gauge::Made().empty() ? nullptr : Gauge::Made().back().lock();
    }
};

} // namespace plat::test_control
