// Mutated page records handed to the control as the reader hands them:
// page text mutated before and after it is enciphered, scanned pages
// mutated, with odd note and hit counts, then painted, clicked and reloaded
// from the notes after the host freed each record.
#include "controls/pageview/control/qvro_page.h"

#include "controls/pageview/control/page_control_test_support.h"
#include "controls/pageview/view/view_test_support.h"

#include "platform/msgbox/message_box.h"
#include "platform/ui/message_queue.h"
#include "tools/fixtures/byte_mutator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

using namespace page_control_test;
using namespace folioc;

// Each run builds a damaged record, loads it, frees it, then clicks, reloads the markers and at
// times paints. Nothing is compared with an expected picture: the point is that the control gets
// through it and still has a page.
TEST(QvroPageFuzzSmoke, MutatedRecordsLoadPaintAndAnswerClicks)
{
    plat::testing::UiTestEnvironment ui(1024, 768);
    TestInstallation installation;
    HostedPage host({ 0, 0, 320, 240 });
    const std::vector<uint8_t> text = page_test::SampleTextPage();
    const std::vector<uint8_t> image = view_test::ScannedPage(400, 300, { 50, 50, 120, 90 });
    // A fixed seed repeats the same sequence of records, though the three-second limit decides how
    // far into it a run gets.
    std::mt19937 random(20240612);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int shown = 0;
    int runs = 0;
    for (; runs < 100000 && std::chrono::steady_clock::now() < deadline; ++runs) {
        auto record = std::make_unique<PageRecord>();
        // About one number in five is any 32-bit value, negative ones included; the others lie in
        // 0 to 3999.
        record->pageNumber = int32_t(random() % 5 == 0 ? random() : random() % 4000);
        const int16_t type = random() % 3 == 0 ? kImagePage : kTextPage;
        const int mutations = 1 + int(random() % 3);
        if (type == kImagePage) {
            record->data = image;
            for (int m = 0; m < mutations; ++m)
                MutateBytes(record->data, random);
        } else if (random() % 2) {
            // Damage done before enciphering survives deciphering and reaches the text layout; in
            // the other branch it is the enciphered bytes that are damaged, so the decoder meets
            // it first.
            std::vector<uint8_t> plain = text;
            for (int m = 0; m < mutations; ++m)
                MutateBytes(plain, random);
            // The cipher gets the number reduced below 4000 while the record keeps the full one: a
            // record numbered 4123 is enciphered as 123.
            record->data = installation.Encipher(plain, uint32_t(record->pageNumber) % 4000);
        } else {
            record->data = installation.Encipher(text, uint32_t(record->pageNumber) % 4000);
            for (int m = 0; m < mutations; ++m)
                MutateBytes(record->data, random);
        }
        const size_t notes = random() % 80;
        for (size_t i = 0; i < notes; ++i)
            record->noteItems.push_back({ int32_t(random()), int32_t(random() % 6 | (random() % 20) << 16),
                int32_t(random()) });
        // Runs from -10 to 89 regardless of the 0 to 79 items really added, so the count can be
        // negative or larger than the list.
        record->noteCount = int32_t(random() % 100) - 10;
        const size_t hits = random() % 5;
        for (size_t i = 0; i < hits; ++i)
            record->hitRanges.push_back({ 0, uint32_t(random() % 200), uint32_t(random() % 2 ? random() : random() % 5) });
        record->hitWord = uint32_t(random() % 8) << 16 | uint32_t(random() % 3);

        host.Put(kDispDisplayMode, int16_t(random() % 2));
        host.Load(*record, type);
        // Freed before any click or paint, so a pointer the control had kept into the record would
        // be used after its memory is gone.
        record.reset();
        ASSERT_TRUE(host.Page().HasPage());
        // The select action is not among the choices: a drag in it opens the edit menu, and
        // nothing here answers one.
        host.Put(kDispAction, int16_t(random() % 2 ? kActionBrowse : kActionMagnifier));
        for (int i = 0; i < 3; ++i) {
            // x runs from -20 to 339 and y from -20 to 259 on a 320 by 240 window, so some clicks
            // fall outside.
            const plat::LPARAM at = plat::LParamFromPoint({ int(random() % 360) - 20, int(random() % 280) - 20 });
            const plat::UINT message = i == 0 ? plat::WM_LBUTTONDBLCLK : plat::WM_LBUTTONUP;
            plat::SendMessage(host.Window(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, at);
            // x sits in the low 16 bits, so adding 7 moves right by 7 pixels. From a small
            // negative x the sum carries into y: (-3, 10) becomes (4, 11).
            plat::SendMessage(host.Window(), plat::WM_MOUSEMOVE, plat::MK_LBUTTON, at + 7);
            plat::SendMessage(host.Window(), message, 0, at);
        }
        host.Call(kDispDatumDel);
        // Run 0 paints too, so a single finished run is enough for the check at the end.
        if (runs % 8 == 0) {
            plat::InvalidateRect(host.Window(), nullptr, false);
            plat::testing::PumpPending();
            ++shown;
        }
        plat::ClearRecordedMessageBoxes();
    }
    EXPECT_GT(shown, 0);
}

} // namespace
