/*
 * Drives a DispatchTable through DispatchImpl with Gauge, a small object whose handlers store or
 * return values that the tests can compare. Calls enter at Gauge::Invoke, the table picks a
 * handler by id and flags, and CallBound converts the arguments before the handler runs. One test
 * runs a table of calls by value, one passes references for the handlers to write through, and one
 * reads the description that the table derives from the handlers' signatures. In the first two,
 * successive calls share one Gauge, so later expectations rest on what earlier calls left in it.
 */
#include "platform/com/dispatch_impl.h"
#include "platform/com/variant_printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using plat::Bstr;
using plat::HRESULT;
using plat::Variant;

// An object with one member of every binding kind.
class Gauge : public plat::DispatchImpl<Gauge> {
public:
    static const plat::DispatchTable<Gauge>& DispatchMap();

    Bstr GetURL() const { return m_url; }
    void PutURL(const Bstr& url) { m_url = url; }
    int16_t GetMode() const { return m_mode; }
    // An HRESULT return is the status of the call and yields no result value. The mode is checked
    // before it is stored, so a refused put leaves the old one in place.
    HRESULT PutMode(int16_t mode)
    {
        if (mode != 0 && mode != 1)
            return plat::E_INVALIDARG;
        m_mode = mode;
        return plat::S_OK;
    }
    int32_t GetWidth() const { return 640; }
    // Stores the colour before judging it, so a call that answers false has still changed m_color:
    // (300, 0, 0) is kept although 300 exceeds 255. VARIANT_BOOL is a type of its own for the
    // binding, which makes the result VT_BOOL and not VT_I2.
    plat::VARIANT_BOOL SetColor(int16_t r, int16_t g, int16_t b)
    {
        m_color = {r, g, b};
        return plat::ToVariantBool(r <= 255 && g <= 255 && b <= 255);
    }
    // Variant* parameters bind to a referenced variant or, for a plain value, to a copy held for
    // the call, so the handler can write through either without telling them apart.
    void Navigate(const Bstr& url, Variant* flags, Variant* frame)
    {
        m_url = url;
        m_lastFlags = *flags;
        *frame = Variant(u"written");
    }
    void BeforeNavigate(Variant* url, plat::VARIANT_BOOL* cancel) { *cancel = plat::ToVariantBool(url->ToBstr() == Bstr(u"stop")); }
    void Range(int32_t* first, int32_t* last)
    {
        *first = 10;
        *last = 20;
    }
    uint32_t Code(uint32_t value) const { return value + 1; }
    double Half(double value) const { return value / 2; }
    // Compares object identity: the pointer has to come through the variant unchanged for this to
    // hold.
    bool IsSame(plat::DispatchPtr other) const { return other.get() == this; }
    Variant Echo(const Variant& value) { return value; }
    // This signature selects the raw form of DispMethod: arguments are neither counted nor
    // converted, and the handler itself must cope with a null result.
    HRESULT Count(std::span<const Variant> args, Variant* result)
    {
        if (result)
            *result = Variant(int32_t(args.size()));
        return plat::S_OK;
    }

    Bstr m_url;
    int16_t m_mode = 0;
    std::vector<int16_t> m_color;
    Variant m_lastFlags;
};

const plat::DispatchTable<Gauge>& Gauge::DispatchMap()
{
    using namespace plat;
    // Built on the first call and shared by every Gauge. Id 11 is given as two entries, which the
    // table joins into one slot; id 4 gets both handlers from a single DispProperty.
    static const DispatchTable<Gauge> table(u"IGauge", GuidFromLiteral("{11111111-2222-3333-4444-555555555555}"), {
        DispProperty(4, u"URL", &Gauge::GetURL, &Gauge::PutURL),
        DispPropertyGet(11, u"DisplayMode", &Gauge::GetMode),
        DispPropertyPut(11, u"DisplayMode", &Gauge::PutMode),
        DispPropertyGet(13, u"SmallWidth", &Gauge::GetWidth),
        DispMethod(8, u"MySetBKColor", &Gauge::SetColor),
        DispMethod(104, u"Navigate", &Gauge::Navigate),
        DispMethod(250, u"BeforeNavigate2", &Gauge::BeforeNavigate),
        DispMethod(5, u"FetchBookInfo", &Gauge::Range),
        DispMethod(3, u"HanziInfo", &Gauge::Code),
        DispMethod(20, u"Half", &Gauge::Half),
        DispMethod(21, u"IsSame", &Gauge::IsSame),
        DispMethod(22, u"Echo", &Gauge::Echo),
        DispMethod(-600, u"Count", &Gauge::Count),
    });
    return table;
}

// One call and its outcome. An empty `result` on a successful row means that the call must leave
// the caller's variant empty, as a put does.
struct CallCase {
    const char* what;
    plat::DISPID id;
    uint16_t flags;
    std::vector<Variant> args;
    HRESULT expected;
    Variant result;
};

TEST(DispatchTable, CallsMembersWithConvertedArguments)
{
    const uint16_t method = plat::DISPATCH_METHOD;
    const uint16_t get = plat::DISPATCH_PROPERTYGET;
    const uint16_t put = plat::DISPATCH_PROPERTYPUT;
    // Rows run in order on the same object, so keep each put ahead of the gets that read it. Mode
    // 2 reaches PutMode and is refused there, while 70000 does not fit an int16_t and fails in
    // conversion, before the handler is called. With method and get both asked for, id 4 has no
    // method handler and falls to its get.
    const CallCase cases[] = {
        {"put text property", 4, put, {Variant(u"123456")}, plat::S_OK, {}},
        {"get text property", 4, get, {}, plat::S_OK, Variant(u"123456")},
        {"script get of a property", 4, method | get, {}, plat::S_OK, Variant(u"123456")},
        {"put converts a number to text", 4, put, {Variant(int32_t(77))}, plat::S_OK, {}},
        {"get after number put", 4, get, {}, plat::S_OK, Variant(u"77")},
        {"put I2 from text", 11, put, {Variant(u"1")}, plat::S_OK, {}},
        {"get I2", 11, get, {}, plat::S_OK, Variant(int16_t(1))},
        {"put handler's own failure", 11, put, {Variant(int16_t(2))}, plat::E_INVALIDARG, {}},
        {"value kept after failed put", 11, get, {}, plat::S_OK, Variant(int16_t(1))},
        {"put I2 overflow", 11, put, {Variant(int32_t(70000))}, plat::DISP_E_OVERFLOW, {}},
        {"put on a get-only property", 13, put, {Variant(int32_t(1))}, plat::DISP_E_MEMBERNOTFOUND, {}},
        {"get-only property", 13, get, {}, plat::S_OK, Variant(int32_t(640))},
        {"property called as method", 13, method, {}, plat::DISP_E_MEMBERNOTFOUND, {}},
        {"method with three I2", 8, method, {Variant(int32_t(239)), Variant(u"237"), Variant(232.0)}, plat::S_OK, Variant(true)},
        {"method result BOOL false", 8, method, {Variant(int16_t(300)), Variant(int16_t(0)), Variant(int16_t(0))}, plat::S_OK, Variant(false)},
        {"too few arguments", 8, method, {Variant(int16_t(1))}, plat::DISP_E_BADPARAMCOUNT, {}},
        {"too many arguments", 13, get, {Variant(int16_t(1))}, plat::DISP_E_BADPARAMCOUNT, {}},
        {"argument that does not convert", 8, method, {Variant(u"red"), Variant(int16_t(0)), Variant(int16_t(0))}, plat::DISP_E_TYPEMISMATCH, {}},
        {"UI4 argument and result", 3, method, {Variant(int32_t(0x4E00))}, plat::S_OK, Variant(uint32_t(0x4E01))},
        {"R8 argument and result", 20, method, {Variant(int32_t(3))}, plat::S_OK, Variant(1.5)},
        {"VARIANT argument as it is", 22, method, {Variant::Null()}, plat::S_OK, Variant::Null()},
        {"raw handler sees every argument", -600, method, {Variant(), Variant(), Variant()}, plat::S_OK, Variant(int32_t(3))},
        {"unknown id", 99, method, {}, plat::DISP_E_MEMBERNOTFOUND, {}},
    };
    auto gauge = std::make_shared<Gauge>();
    for (const CallCase& c : cases) {
        // Starts non-empty so that a put which failed to clear the result would show up as a
        // mismatch.
        Variant result(u"stale");
        HRESULT hr = gauge->Invoke(c.id, c.flags, c.args, &result);
        EXPECT_EQ(hr, c.expected) << c.what;
        // On failure only the status is compared; the result column of such rows is not looked at.
        if (plat::Succeeded(c.expected)) {
            EXPECT_EQ(result, c.result) << c.what;
        }
    }
    // The colour is from the last call that reached SetColor. The later calls to id 8, with one
    // argument or with "red", fail while binding and so must not have changed it.
    EXPECT_EQ(gauge->m_color, (std::vector<int16_t>{300, 0, 0}));
}

TEST(DispatchTable, PassesReferencesForTheCalleeToWrite)
{
    auto gauge = std::make_shared<Gauge>();

    // BeforeNavigate2's shape: the URL in a referenced variant, the cancel
    // flag by reference.
    Variant url(u"stop");
    plat::VARIANT_BOOL cancel = plat::VARIANT_FALSE;
    // ByRef variants point at these locals, which therefore have to stay alive until Invoke
    // returns.
    const Variant before[] = {Variant::ByRef(&url), Variant::ByRef(&cancel)};
    // A null result is allowed; the handler's effect is seen through `cancel` alone.
    ASSERT_EQ(gauge->Invoke(250, plat::DISPATCH_METHOD, before, nullptr), plat::S_OK);
    EXPECT_EQ(cancel, plat::VARIANT_TRUE);

    // A by-reference boolean takes only a reference to a boolean.
    const Variant valueCancel[] = {Variant::ByRef(&url), Variant(true)};
    EXPECT_EQ(gauge->Invoke(250, plat::DISPATCH_METHOD, valueCancel, nullptr), plat::DISP_E_TYPEMISMATCH);
    int32_t wrongType = 0;
    const Variant intCancel[] = {Variant::ByRef(&url), Variant::ByRef(&wrongType)};
    EXPECT_EQ(gauge->Invoke(250, plat::DISPATCH_METHOD, intCancel, nullptr), plat::DISP_E_TYPEMISMATCH);

    // Navigate's shape: variant references the callee writes, or plain
    // values (as a script passes them) whose writes stay inside the call.
    Variant flags(int32_t(2));
    Variant frame;
    const Variant navigate[] = {Variant(u"page.htm"), Variant::ByRef(&flags), Variant::ByRef(&frame)};
    ASSERT_EQ(gauge->Invoke(104, plat::DISPATCH_METHOD, navigate, nullptr), plat::S_OK);
    EXPECT_EQ(gauge->m_url, Bstr(u"page.htm"));
    EXPECT_EQ(gauge->m_lastFlags, Variant(int32_t(2)));
    EXPECT_EQ(frame, Variant(u"written"));
    // Here the third argument is a plain value, so "written" goes into the binding's copy and the
    // caller's "kept" must survive.
    const Variant byValue[] = {Variant(u"b.htm"), Variant(int32_t(4)), Variant(u"kept")};
    ASSERT_EQ(gauge->Invoke(104, plat::DISPATCH_METHOD, byValue, nullptr), plat::S_OK);
    EXPECT_EQ(byValue[2], Variant(u"kept"));

    int32_t first = 0;
    int32_t last = 0;
    const Variant range[] = {Variant::ByRef(&first), Variant::ByRef(&last)};
    ASSERT_EQ(gauge->Invoke(5, plat::DISPATCH_METHOD, range, nullptr), plat::S_OK);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 20);

    // Wrapping the gauge as a DispatchPtr needs shared ownership, which is why it comes from
    // make_shared.
    const Variant self[] = {Variant(plat::DispatchPtr(gauge))};
    Variant same;
    ASSERT_EQ(gauge->Invoke(21, plat::DISPATCH_METHOD, self, &same), plat::S_OK);
    EXPECT_EQ(same, Variant(true));
}

TEST(DispatchTable, DescribesMembersAndFindsThemByNameIgnoringCase)
{
    Gauge gauge;
    const plat::InterfaceInfo* info = gauge.GetTypeInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Name(), u"IGauge");

    plat::DISPID id = 0;
    EXPECT_EQ(gauge.GetIDsOfNames(u"mysetbkcolor", id), plat::S_OK);
    EXPECT_EQ(id, 8);
    EXPECT_EQ(gauge.GetIDsOfNames(u"DISPLAYMODE", id), plat::S_OK);
    EXPECT_EQ(id, 11);
    // The id still holds 11 from the lookup before; a failed lookup has to overwrite it with
    // DISPID_UNKNOWN, so a caller cannot go on with a stale id.
    EXPECT_EQ(gauge.GetIDsOfNames(u"MySetBKColour", id), plat::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, plat::DISPID_UNKNOWN);

    const plat::MemberInfo* color = info->FindMember(8);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->kinds, plat::DISPATCH_METHOD);
    // Derived from SetColor's signature: three int16_t parameters give three VT_I2, and the
    // VARIANT_BOOL return gives VT_BOOL.
    EXPECT_EQ(color->params, (std::vector<plat::VARTYPE>{plat::VT_I2, plat::VT_I2, plat::VT_I2}));
    EXPECT_EQ(color->type, plat::VT_BOOL);

    // Get and put described apart are one member.
    const plat::MemberInfo* mode = info->FindMember(11);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->kinds, plat::DISPATCH_PROPERTYGET | plat::DISPATCH_PROPERTYPUT);
    // The get takes its type from GetMode's return and the put from PutMode's parameter, since the
    // put's HRESULT says nothing about the value; both give VT_I2.
    EXPECT_EQ(mode->type, plat::VT_I2);
    EXPECT_EQ(info->FindMember(4)->kinds, plat::DISPATCH_PROPERTYGET | plat::DISPATCH_PROPERTYPUT);
    EXPECT_EQ(info->FindMember(4)->type, plat::VT_BSTR);

    const plat::MemberInfo* before = info->FindMember(u"beforenavigate2");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->params, (std::vector<plat::VARTYPE>{plat::VT_BYREF | plat::VT_VARIANT, plat::VT_BYREF | plat::VT_BOOL}));
    EXPECT_EQ(info->FindMember(5)->params, (std::vector<plat::VARTYPE>{plat::VT_BYREF | plat::VT_I4, plat::VT_BYREF | plat::VT_I4}));
    // Navigate returns void, which is described as VT_EMPTY, the same as for a handler that
    // returns only a status.
    EXPECT_EQ(info->FindMember(104)->type, plat::VT_EMPTY);
}

} // namespace
