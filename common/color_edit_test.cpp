/*
 * Puts a plain edit and an attached CColorEdit side by side in one skinned host and compares what
 * they paint: the plain one must take the host's colours, the other must keep its own. The host
 * logs the controls that ask it for colours, which shows whether the colour edit's question got
 * that far. Pixels are read after PumpPending, once waiting paints have been handled.
 */
#include "common/color_edit.h"

#include "common/skin_test_support.h"

#include "platform/ui/control_test_support.h"
#include "platform/ui/message_map.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using plat::COLORREF;
using plat::RGB;
using plat::testing::PumpPending;

// These four differ from one another, so a colour found in a capture tells whose answer painted
// it.
constexpr COLORREF kSkin = RGB(120, 90, 40);
constexpr COLORREF kSkinInk = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A skinned dialog that colours its edits after its skin.
class SkinnedHost : public plat::CWnd {
public:
    std::vector<plat::HWND> askedFor;
    plat::Brush skin = plat::Brush::CreateSolidBrush(kSkin);

    const plat::MessageMap& GetMessageMap() const override
    {
        static const plat::MessageMap map(&plat::CWnd::GetMessageMap(), { plat::on::CtlColor(&SkinnedHost::OnCtlColor) });
        return map;
    }
    // The brush returned is a member, because the caller uses the pointer after this call has
    // ended.
    const plat::Brush* OnCtlColor(plat::DC* dc, plat::HWND control, plat::UINT)
    {
        askedFor.push_back(control);
        dc->SetBkColor(kSkin);
        dc->SetTextColor(kSkinInk);
        return &skin;
    }
};

struct ColourCase {
    const char* name;
    plat::DWORD style;
    std::optional<COLORREF> set; // what the owner sets once the edit shows
    COLORREF ground;
};

// In Win32 a read-only edit asks for its colours with the message of static controls, so both
// kinds are tried, with and without a colour from the owner.
const ColourCase kColourCases[] = {
    { "default", 0, std::nullopt, kWhite },
    { "set by the owner", 0, RGB(243, 243, 242), RGB(243, 243, 242) },
    { "read-only, default", plat::ES_READONLY, std::nullopt, kWhite },
    { "read-only, set by the owner", plat::ES_READONLY, RGB(243, 243, 242), RGB(243, 243, 242) },
};

// Counts the pixels of a colour in the window.
int Count(plat::HWND hwnd, COLORREF colour)
{
    // Only exact matches count; blended pixels at the edges of letters are left out.
    plat::Bitmap shot = plat::CaptureWindow(hwnd);
    const plat::BitmapSurface& s = *shot.Surface();
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            n += s.ValueToColor(s.GetValue(x, y)) == colour;
    return n;
}

TEST(ColorEditTest, BlackTextOnItsOwnGroundWhateverTheSkin)
{
    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(c.name);
        plat::testing::UiTestEnvironment env;
        SkinnedHost host;
        ASSERT_TRUE(host.CreateEx(0, plat::testing::HostClass(), u"", plat::WS_POPUP | plat::WS_VISIBLE,
            { 0, 0, 400, 200 }, nullptr, 0));
        // Both edits come from the dialog's template; one is attached.
        auto makeEdit = [&](int id, int top) {
            return plat::CreateWindowEx(0, u"Edit", u"書名 title", plat::WS_CHILD | plat::WS_VISIBLE | c.style, 10, top,
                200, 24, host.m_hWnd, id);
        };
        plat::HWND plain = makeEdit(1017, 10);
        CColorEdit edit;
        // Attached before the pump below, so that the paints handled there go through CColorEdit.
        ASSERT_TRUE(edit.SubclassWindow(makeEdit(1018, 50)));
        EXPECT_EQ(edit.BackgroundColor(), kWhite);
        edit.Invalidate();
        PumpPending();
        if (c.set) {
            edit.SetBackgroundColor(*c.set);
            EXPECT_EQ(edit.BackgroundColor(), *c.set);
            PumpPending(); // the colour alone repaints it
        }

        // In an edit of 200 by 24 this point lies to the right of the short text and (1, 1) in the
        // corner, so both show bare background.
        EXPECT_EQ(skin_testing::WindowPixel(edit.m_hWnd, 190, 12), c.ground);
        EXPECT_EQ(skin_testing::WindowPixel(edit.m_hWnd, 1, 1), c.ground);
        EXPECT_GT(Count(edit.m_hWnd, kBlack), 0) << "the text is black";
        EXPECT_EQ(Count(edit.m_hWnd, kSkinInk), 0);
        EXPECT_EQ(Count(edit.m_hWnd, kSkin), 0);
        EXPECT_EQ(skin_testing::WindowPixel(plain, 190, 12), kSkin) << "a plain edit beside it takes the skin";
        // The skin pixel of the plain edit shows that the host was asked at all, so this loop has
        // entries to look at.
        for (plat::HWND asked : host.askedFor)
            EXPECT_NE(asked, edit.m_hWnd) << "the parent is never asked for the colour edit's colours";
    }
}

} // namespace
