/*
 * Compares the label's pixels on screen with a picture drawn separately in memory. The parent
 * fills its ground with one colour and records its paints, so the tests can check both the final
 * image and how often the parent was asked to repaint. Text set on the label reaches the screen
 * only after PumpPending has run the paints.
 */
#include "common/transparent_label.h"

#include "common/label_ellipsis.h"
#include "common/skin_test_support.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using plat::COLORREF;
using plat::RGB;
using plat::testing::PumpPending;
using plat::testing::UiTestEnvironment;

constexpr COLORREF kSkin = RGB(230, 220, 180);
constexpr int kLabelWidth = 100;
constexpr int kLabelHeight = 24;

// The parent paints its skin ground, and counts its paints.
class SkinnedParent : public plat::CWnd {
public:
    int paints = 0;
    plat::Rect lastPaint;
    const plat::MessageMap& GetMessageMap() const override
    {
        static const plat::MessageMap map(&plat::CWnd::GetMessageMap(), { plat::on::Paint(&SkinnedParent::OnPaint) });
        return map;
    }

private:
    void OnPaint()
    {
        plat::CPaintDC dc(m_hWnd);
        ++paints;
        // The update rectangle shows which part was asked for, although the fill below is given
        // the whole client area.
        lastPaint = dc.Paint().rcPaint;
        plat::Rect client;
        GetClientRect(&client);
        dc->FillRect(client, plat::Brush::CreateSolidBrush(kSkin));
    }
};

class TransparentLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class has an empty brush, so the ground comes from OnPaint alone.
        static bool registered = plat::RegisterClass({ 0, nullptr, nullptr, plat::Brush(), u"LabelParent" });
        (void)registered;
        ASSERT_TRUE(parent.CreateEx(0, u"LabelParent", u"", plat::WS_POPUP | plat::WS_VISIBLE, { 50, 50, 350, 250 },
            nullptr, 0));
        // A plain static is created first and then taken over, the way a control from a dialog
        // template is; from then on its messages go through the label's own map.
        plat::HWND hwnd = plat::CreateWindowEx(0, u"Static", u"from the template", plat::WS_CHILD | plat::WS_VISIBLE,
            20, 30, kLabelWidth, kLabelHeight, parent.m_hWnd, 1200);
        ASSERT_TRUE(label.SubclassWindow(hwnd));
        PumpPending();
    }

    // What the label must show: the text drawn over the skin at the left,
    // centred vertically, in a new context's font.
    plat::Bitmap Expected(std::u16string_view text)
    {
        plat::Bitmap picture = plat::CreateBitmap(kLabelWidth, kLabelHeight, 1, 32, nullptr);
        std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(picture);
        dc->FillRect({ 0, 0, kLabelWidth, kLabelHeight }, plat::Brush::CreateSolidBrush(kSkin));
        dc->SetBkMode(plat::TRANSPARENT);
        const int height = dc->GetTextExtent(text).cy;
        dc->TextOut(0, (kLabelHeight - height) / 2, text);
        return picture;
    }

    // Counts the differing pixels out of 100 x 24 = 2400; 0 means an exact match.
    int Differences(const plat::Bitmap& expected)
    {
        std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(expected);
        int wrong = 0;
        for (int y = 0; y < kLabelHeight; ++y)
            for (int x = 0; x < kLabelWidth; ++x)
                wrong += skin_testing::WindowPixel(label.m_hWnd, x, y) != dc->GetPixel(x, y);
        return wrong;
    }

    // Letters running from a to z and round again: Units(28) ends in "zab". A text cut at the
    // wrong place therefore differs from the expected one.
    static std::u16string Units(int n)
    {
        std::u16string text;
        for (int i = 0; i < n; ++i)
            text += char16_t(u'a' + i % 26);
        return text;
    }

    UiTestEnvironment env;
    SkinnedParent parent;
    CTransparentLabel label;
};

TEST_F(TransparentLabelTest, ATextTooWideIsShortenedWithAnEllipsisOverTheSkin)
{
    std::unique_ptr<plat::DC> measure = plat::DC::CreateCompatibleDC(nullptr);
    std::u16string text = Units(4);
    // Grows the text to at least 150 pixels, half as wide again as the label, so it must be
    // shortened whatever the default font is.
    while (measure->GetTextExtent(text).cx < kLabelWidth * 3 / 2)
        text += u'w';
    label.SetText(text);
    PumpPending();
    const EllipsisFit fit = FitWithEllipsis(
        text, kLabelWidth, [&](std::u16string_view prefix) { return measure->GetTextExtent(prefix); });
    ASSERT_EQ(fit.shown.back(), kEllipsis);
    ASSERT_LT(fit.shown.size(), text.size());
    EXPECT_EQ(Differences(Expected(fit.shown)), 0);
    EXPECT_GT(Differences(Expected(text)), 0) << "the whole text would look different";
}

TEST_F(TransparentLabelTest, ATextThatFitsShowsWholeAndAShorterOneLeavesNoTrace)
{
    label.SetText(u"abc");
    PumpPending();
    EXPECT_EQ(Differences(Expected(u"abc")), 0);

    // The new text does not cover the old one: the parent's ground under
    // the label is painted again first.
    const int paintsBefore = parent.paints;
    label.SetText(u"i");
    PumpPending();
    EXPECT_EQ(parent.paints, paintsBefore + 1);
    // The label's own rectangle in the parent's client area, 20, 30, 120, 54, and nothing beyond
    // it.
    EXPECT_EQ(parent.lastPaint, plat::Rect({ 20, 30, 20 + kLabelWidth, 30 + kLabelHeight }));
    EXPECT_EQ(Differences(Expected(u"i")), 0);

    // A repaint of the label alone does not repaint the parent.
    label.Invalidate(false);
    PumpPending();
    EXPECT_EQ(parent.paints, paintsBefore + 1);
}

TEST_F(TransparentLabelTest, TextsAreKeptUpTo499Units)
{
    label.SetText(Units(600));
    // The limit applies to the stored text at once, before any painting.
    EXPECT_EQ(label.GetText(), Units(499));
    label.SetText(u"");
    PumpPending();
    // An empty text must leave the bare skin, with nothing of the 499 units before it.
    EXPECT_EQ(Differences(Expected(u"")), 0);
}

} // namespace
