/*
 * Checks the control wrappers at two levels. A RecordingControl, attached without a window, notes
 * the id, flags and argument types that reach it, and ExpectCalls compares them with a table of
 * expected calls. The later tests go through CreateControl in windows: one hands an image packet
 * to a SlotControl by token, the other places the platform's browser. Both need the window class
 * that is registered when the globals are initialised.
 */
#include "reader/host/plavex.h"
#include "reader/host/web_browser2.h"

#include "controls/dictimage/model/image_buffer_slot.h"
#include "platform/com/class_factory.h"
#include "platform/com/class_objects.h"
#include "platform/com/dispatch_impl.h"
#include "platform/com/variant_printer.h"
#include "platform/html/web_browser_control.h"
#include "reader/host/windowed_test_control.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using plat::Variant;
using plat::VARTYPE;

// A control that records how it is called and answers from a table.
class RecordingControl final : public plat::IDispatch {
public:
    struct Call {
        plat::DISPID id;
        uint16_t flags;
        // Kept beside the arguments so that a whole signature compares with an expected list in
        // one step.
        std::vector<VARTYPE> types;
        std::vector<Variant> args;
    };

    const plat::InterfaceInfo* GetTypeInfo() const override { return nullptr; }
    plat::HRESULT GetIDsOfNames(std::u16string_view, plat::DISPID&) const override { return plat::DISP_E_UNKNOWNNAME; }

    // Records the call and fills in the answer before it looks at refuse. A refused call therefore
    // still carries a result, and a wrapper passes the refusal checks only if it goes by the
    // HRESULT and ignores that value.
    plat::HRESULT Invoke(plat::DISPID id, uint16_t flags, std::span<const Variant> args, Variant* result) override
    {
        Call call{id, flags, {}, std::vector<Variant>(args.begin(), args.end())};
        for (const Variant& arg : args)
            call.types.push_back(arg.Vt());
        calls.push_back(std::move(call));
        // A caller may pass no result. An id without an answer gives an empty Variant, and asking
        // count first keeps the lookup from adding an entry.
        if (result)
            *result = answers.count(id) ? answers[id] : Variant();
        return refuse ? plat::E_FAIL : plat::S_OK;
    }

    std::vector<Call> calls;
    std::map<plat::DISPID, Variant> answers;
    bool refuse = false;
};

// One wrapper call and the single dispatch call it must turn into; the text names the case in a
// failure message.
struct WrapperCall {
    const char* what;
    std::function<void()> call;
    plat::DISPID id;
    uint16_t flags;
    std::vector<VARTYPE> types;
};

void ExpectCalls(RecordingControl& control, const std::vector<WrapperCall>& cases)
{
    for (const WrapperCall& c : cases) {
        // Cleared for each case, so the count of one below covers this call alone.
        control.calls.clear();
        c.call();
        // Stops here on a wrong count, because the checks below read element 0.
        ASSERT_EQ(control.calls.size(), 1u) << c.what;
        EXPECT_EQ(control.calls[0].id, c.id) << c.what;
        EXPECT_EQ(control.calls[0].flags, c.flags) << c.what;
        EXPECT_EQ(control.calls[0].types, c.types) << c.what;
    }
}

constexpr uint16_t kMethod = plat::DISPATCH_METHOD;
constexpr VARTYPE kRefVariant = plat::VT_BYREF | plat::VT_VARIANT;

TEST(CWebBrowser2, CallsTheControlByItsDispidsWithTheirTypes)
{
    auto control = std::make_shared<RecordingControl>();
    CWebBrowser2 browser;
    EXPECT_EQ(browser.GetClsid(), plat::kWebBrowserClsid);
    browser.AttachControl(control);
    Variant flags(int16_t(14));
    Variant empty;
    // The lambdas capture the browser and the variants by reference, so these must live until
    // ExpectCalls has run them. The second case shows that null pointers do not shorten the
    // signature: the control still gets four variants by reference.
    const std::vector<WrapperCall> cases = {
        {"Navigate", [&] { browser.Navigate(u"main768.htm", &flags, &empty, &empty, &empty); }, 104, kMethod,
            {plat::VT_BSTR, kRefVariant, kRefVariant, kRefVariant, kRefVariant}},
        {"Navigate without the optional variants", [&] { browser.Navigate(u"x.htm", nullptr, nullptr, nullptr, nullptr); },
            104, kMethod, {plat::VT_BSTR, kRefVariant, kRefVariant, kRefVariant, kRefVariant}},
        {"GetDocument", [&] { browser.GetDocument(); }, 203, plat::DISPATCH_PROPERTYGET, {}},
        {"SetLeft", [&] { browser.SetLeft(227); }, 206, plat::DISPATCH_PROPERTYPUT, {plat::VT_I4}},
        {"SetTop", [&] { browser.SetTop(93); }, 207, plat::DISPATCH_PROPERTYPUT, {plat::VT_I4}},
        {"SetWidth", [&] { browser.SetWidth(797); }, 208, plat::DISPATCH_PROPERTYPUT, {plat::VT_I4}},
        {"SetHeight", [&] { browser.SetHeight(675); }, 209, plat::DISPATCH_PROPERTYPUT, {plat::VT_I4}},
    };
    ExpectCalls(*control, cases);

    // The variants go by reference: the control reads the caller's own.
    control->calls.clear();
    browser.Navigate(u"main768.htm", &flags, &empty, &empty, &empty);
    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].args[0], Variant(u"main768.htm"));
    // Compares addresses, not values: a copy with the same content would fail.
    EXPECT_EQ(control->calls[0].args[1].RefVariant(), &flags);

    control->calls.clear();
    browser.SetHeight(675);
    EXPECT_EQ(control->calls.at(0).args.at(0), Variant(int32_t(675)));

    auto document = std::make_shared<RecordingControl>();
    control->answers[203] = Variant(plat::DispatchPtr(document));
    EXPECT_EQ(browser.GetDocument(), document);
    // The answer for 203 is still the document, so null can only come from the failed call.
    control->refuse = true;
    EXPECT_EQ(browser.GetDocument(), nullptr);
}

TEST(CPlavex, CallsTheControlByItsDispidsWithTheirTypes)
{
    auto control = std::make_shared<RecordingControl>();
    CPlavex plavex;
    plavex.AttachControl(control);
    const VARTYPE i2 = plat::VT_I2;
    const VARTYPE i4 = plat::VT_I4;
    // The 16-bit and 32-bit arguments are told apart here: MySetSize sends two VT_I2, while
    // MySetMagnifierSize sends two VT_I4.
    const std::vector<WrapperCall> cases = {
        {"MySetSize", [&] { plavex.MySetSize(214, 261); }, 1, kMethod, {i2, i2}},
        {"MyReDraw", [&] { plavex.MyReDraw(); }, 2, kMethod, {}},
        {"MySetDispMode", [&] { plavex.MySetDispMode(-1); }, 3, kMethod, {i2}},
        {"MyPrintImage", [&] { plavex.MyPrintImage(); }, 4, kMethod, {}},
        {"MyDispQuenmarImage", [&] { plavex.MyDispQuenmarImage(5, 100); }, 5, kMethod, {i4, i4}},
        {"MyGetBuffAddress", [&] { plavex.MyGetBuffAddress(); }, 6, kMethod, {}},
        {"MyDispHeader", [&] { plavex.MyDispHeader(5, 100); }, 7, kMethod, {i4, i4}},
        {"MySetBKColor", [&] { plavex.MySetBKColor(239, 237, 232); }, 8, kMethod, {i2, i2, i2}},
        {"MySetMagnifierSize", [&] { plavex.MySetMagnifierSize(150, 300); }, 9, kMethod, {i4, i4}},
        {"MyCopy", [&] { plavex.MyCopy(); }, 10, kMethod, {}},
    };
    ExpectCalls(*control, cases);

    control->calls.clear();
    // 300 does not fit in a byte, yet it must arrive as 300 in 16 bits, neither clamped nor
    // wrapped to 44.
    plavex.MySetBKColor(1, 1, 300);
    EXPECT_EQ(control->calls.at(0).args, (std::vector<Variant>{Variant(int16_t(1)), Variant(int16_t(1)), Variant(int16_t(300))}));

    // Results: BOOL and the slot token; a refused call gives FALSE and 0.
    EXPECT_FALSE(plavex.MyCopy()) << "no answer is FALSE";
    // Ids 2 and 3 are left out because no result of theirs is checked, and 6 gets a number instead
    // of a BOOL.
    for (plat::DISPID id : {1, 4, 5, 7, 8, 9, 10})
        control->answers[id] = Variant(true);
    control->answers[6] = Variant(int32_t(77));
    EXPECT_TRUE(plavex.MySetSize(1, 1));
    EXPECT_TRUE(plavex.MyPrintImage());
    EXPECT_TRUE(plavex.MyDispQuenmarImage(77, 1));
    EXPECT_TRUE(plavex.MyDispHeader(77, 1));
    EXPECT_TRUE(plavex.MySetBKColor(0, 0, 0));
    EXPECT_TRUE(plavex.MySetMagnifierSize(1, 1));
    EXPECT_TRUE(plavex.MyCopy());
    EXPECT_EQ(plavex.MyGetBuffAddress(), 77);
    // The answers stay in place, so FALSE and 0 below come from the failure code alone.
    control->refuse = true;
    EXPECT_FALSE(plavex.MyCopy());
    EXPECT_EQ(plavex.MyGetBuffAddress(), 0);

    // With no control attached the calls end before any dispatch and give the same failure values.
    CPlavex none;
    EXPECT_FALSE(none.MySetBKColor(0, 0, 0));
    EXPECT_EQ(none.MyGetBuffAddress(), 0);
}

// Runs during the initialisation of globals, before any test body; the tests that open windows
// assert it first.
const bool kChildClass = plat::RegisterClass({0, nullptr, nullptr, plat::Brush(), u"WrapperTestChild"});

// A dictionary image control with the buffer slot of tokens: it reads the
// packet during the display call only and keeps its own copy.
class SlotControl final : public plat::DispatchImpl<SlotControl>, public host_test::WindowedTestControl {
public:
    SlotControl()
        : WindowedTestControl(m_window, u"WrapperTestChild")
        , m_slotToken(plat::RegisterHandle(kImageSlotHandleType, &m_slot, sizeof(m_slot))) {}
    // The body runs before the members are destroyed, so the token is withdrawn while m_slot still
    // exists.
    ~SlotControl() override { plat::ReleaseHandle(m_slotToken, kImageSlotHandleType); }

    static const plat::DispatchTable<SlotControl>& DispatchMap()
    {
        // Only the methods the token test calls, under the same ids that CPlavex uses for them.
        static const plat::DispatchTable<SlotControl> table(u"_DPlavex",
            plat::GuidFromLiteral("{7E94D3A6-2F18-11D6-8B42-0050A4B1C7D2}"), {
                plat::DispMethod(2, u"MyReDraw", &SlotControl::MyReDraw),
                plat::DispMethod(5, u"MyDispQuenmarImage", &SlotControl::MyDispQuenmarImage),
                plat::DispMethod(6, u"MyGetBuffAddress", &SlotControl::MyGetBuffAddress),
            });
        return table;
    }

    std::vector<uint8_t> shown;
    int redraws = 0;

private:
    void MyReDraw() { ++redraws; }
    int32_t MyGetBuffAddress() { return m_slotToken; }
    plat::VARIANT_BOOL MyDispQuenmarImage(int32_t slot, int32_t)
    {
        // The packet is found through the slot alone; the size argument is ignored. On failure the
        // earlier picture in shown stays untouched.
        std::optional<std::span<const uint8_t>> packet = ReadImagePacket(slot);
        if (!packet)
            return plat::VARIANT_FALSE;
        // The span refers to the host's buffer, which may be freed after this call, so the bytes
        // are copied now.
        shown.assign(packet->begin(), packet->end());
        return plat::VARIANT_TRUE;
    }

    plat::CWnd m_window;
    // Declared before the token, so it is already constructed when its address is registered.
    ImageBufferSlot m_slot;
    plat::HandleToken m_slotToken;
};

TEST(CPlavex, TheBufferSlotCarriesTokens)
{
    plat::testing::UiTestEnvironment screen;
    ASSERT_TRUE(kChildClass);
    plat::HWND dialog = plat::CreateWindowEx(0, u"WrapperTestChild", u"", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 502, 381, nullptr, 0);
    // Must come before CreateControl, which makes the control by its class id.
    ASSERT_EQ(plat::RegisterClassObject(kPlavexClsid, std::make_shared<plat::ClassFactory<SlotControl>>()), plat::S_OK);
    CPlavex plavex;
    // The rectangle holds edges, not a size: 478 - 264 = 214 wide and 326 - 65 = 261 high.
    ASSERT_TRUE(plavex.CreateControl(plat::WS_CHILD | plat::WS_VISIBLE, {264, 65, 478, 326}, dialog, 1001));
    EXPECT_EQ(plat::GetDlgItem(dialog, 1001), plavex.m_hWnd) << "created by its class id as control 1001";
    // A borrowed pointer: the control lives on through the wrapper's site, not through the
    // temporary that GetControl returns.
    auto* control = dynamic_cast<SlotControl*>(plavex.GetControl().get());
    ASSERT_NE(control, nullptr);

    // The host's side, as the dictionary dialog shows an entry.
    const int32_t slot = plavex.MyGetBuffAddress();
    ASSERT_GT(slot, 0);
    auto buffer = std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3, 4, 5});
    // The token covers the vector's own five bytes without owning them, so the buffer has to stay
    // until the token is released.
    plat::HandleToken packet = plat::RegisterHandle(kImagePacketHandleType, buffer->data(), buffer->size());
    // The slot must name the packet before the display call, since the control looks there for it.
    ASSERT_TRUE(StoreImagePacketToken(slot, packet));
    ASSERT_TRUE(plavex.MyDispQuenmarImage(slot, int32_t(buffer->size())));
    plavex.MyReDraw();
    // Released before the buffer is freed, so that no live token refers to freed memory.
    plat::ReleaseHandle(packet, kImagePacketHandleType);
    buffer.reset();

    EXPECT_EQ(control->shown, (std::vector<uint8_t>{1, 2, 3, 4, 5})) << "the control's own copy";
    EXPECT_EQ(control->redraws, 1);
    // The slot still names the freed buffer's stale token: nothing is read.
    EXPECT_FALSE(plavex.MyDispQuenmarImage(slot, 5));
    EXPECT_FALSE(plavex.MyDispQuenmarImage(0, 0));
    EXPECT_FALSE(StoreImagePacketToken(slot + 1, packet)) << "a number that names no slot";
    // The two refused display calls left the five bytes from the first one in place.
    EXPECT_EQ(control->shown.size(), 5u);

    plat::RevokeClassObject(kPlavexClsid);
}

TEST(CWebBrowser2, CreatesThePlatformsBrowserInAWindowAndPlacesIt)
{
    plat::testing::UiTestEnvironment screen;
    ASSERT_TRUE(kChildClass);
    // Its corner is at the screen's origin, so positions inside it and screen coordinates are the
    // same numbers.
    plat::HWND mainWindow = plat::CreateWindowEx(0, u"WrapperTestChild", u"", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 1024, 768, nullptr, 0);
    // Declared outside the block so that the handle can still be tested once the wrapper is gone.
    plat::HWND browserWindow = nullptr;
    {
        CWebBrowser2 browser;
        // Starts at 100 by 100, so the rectangle expected below can only result from the four
        // property calls.
        ASSERT_TRUE(browser.CreateControl(plat::WS_CHILD | plat::WS_VISIBLE, {0, 0, 100, 100}, mainWindow, 1000));
        browserWindow = browser.m_hWnd;
        EXPECT_EQ(plat::GetDlgItem(mainWindow, 1000), browserWindow);
        ASSERT_TRUE(dynamic_cast<plat::WebBrowserControl*>(browser.GetControl().get()));
        // As the main window places it at 1024 x 768.
        browser.SetLeft(227);
        browser.SetTop(93);
        browser.SetWidth(797);
        browser.SetHeight(675);
        plat::Rect placed;
        browser.GetWindowRect(&placed);
        // Left 227 plus width 797 gives the right edge 1024; top 93 plus height 675 gives the
        // bottom edge 768.
        EXPECT_EQ(placed, (plat::Rect{227, 93, 1024, 768}));
        EXPECT_TRUE(browser.GetDocument());
    }
    EXPECT_FALSE(plat::IsWindow(browserWindow)) << "the control ends with the wrapper that made it";
}

} // namespace
