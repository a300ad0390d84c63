/*
 * Drives the message functions against the platform's recording message box: a test queues an
 * answer, makes the call and reads back what was recorded. Recorded calls, queued answers and the
 * active code page outlive a single test, so the fixture clears the first two around each test and
 * restores the code page afterwards.
 */
#include "common/tes_msg.h"

#include "platform/msgbox/message_box.h"
#include "platform/text/code_page.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class TesMsgTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        plat::SetActiveCodePage(m_codePage);
    }

    static void Reset()
    {
        // Drops a script inherited from the environment, so that the answers come from the queue.
        unsetenv("QVRO_MSGBOX_SCRIPT");
        plat::ClearRecordedMessageBoxes();
        plat::ClearMessageBoxAnswers();
        plat::SetMessageBoxPresenter({});
    }

    // Initialised when the fixture is constructed, before the test body can switch the code page,
    // so TearDown restores the value from before the test.
    int m_codePage = plat::ActiveCodePage();
};

TEST_F(TesMsgTest, EachCallerAsksWithItsOwnCaptionThroughTheProductBox)
{
    const struct {
        TesMsgCaller caller;
        uint32_t flags;
        std::u16string caption;
    } cases[] = {
        { TesMsgCaller::Reader, kTesMsgOk, u"Qvrolis\u539F\u6587\u53CA\u5168\u6587\u6AA2\u7D22\u7248" },
        { TesMsgCaller::Reader, kTesMsgOkExclamation, u"Qvrolis\u539F\u6587\u53CA\u5168\u6587\u6AA2\u7D22\u7248" },
        { TesMsgCaller::Setup, kTesMsgYesNo, u"Qvrolis\u539F\u6587\u53CA\u5168\u6587\u6AA2\u7D22\u7248\u5B89\u88DD" },
        { TesMsgCaller::Uninstall, kTesMsgYesNoDefaultNo,
            u"Qvrolis\u539F\u6587\u53CA\u5168\u6587\u6AA2\u7D22\u7248\u5378\u8F09" },
    };
    // An arbitrary non-null handle: it is only compared, to show that the owner reaches the box
    // unchanged.
    plat::HWND owner = reinterpret_cast<plat::HWND>(0x40);
    // Code page 1252 has no Chinese characters, yet the same captions are expected under it.
    for (int codePage : { 950, 936, 1252 }) {
        plat::SetActiveCodePage(codePage);
        for (const auto& c : cases) {
            plat::ClearRecordedMessageBoxes();
            // IDNO is queued even for the OK-only rows, because the check is that TesMsg returns
            // the box's answer untouched.
            plat::QueueMessageBoxAnswer(plat::IDNO);
            EXPECT_EQ(TesMsg(owner, u"\u6C92\u6709\u5B57\u5178\u6578\u64DA", c.caller, c.flags), plat::IDNO);
            std::vector<plat::MessageBoxCall> calls = plat::RecordedMessageBoxes();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].kind, plat::MessageBoxKind::Product);
            EXPECT_EQ(calls[0].owner, owner);
            EXPECT_EQ(calls[0].text, u"\u6C92\u6709\u5B57\u5178\u6578\u64DA");
            EXPECT_EQ(calls[0].caption, c.caption) << codePage;
            EXPECT_EQ(calls[0].flags, c.flags);
        }
    }
}

TEST_F(TesMsgTest, OnlyOkConfirmsAnOkCancelQuestion)
{
    // IDYES and -1 are non-zero but must not confirm, so a plain test for non-zero would fail
    // here.
    const struct {
        int32_t answer;
        bool confirmed;
    } cases[] = {
        { plat::IDOK, true }, { plat::IDCANCEL, false }, { plat::IDYES, false }, { 0, false }, { -1, false },
    };
    for (const auto& c : cases) {
        plat::ClearRecordedMessageBoxes();
        plat::QueueMessageBoxAnswer(c.answer);
        EXPECT_EQ(ConfirmTesMsg(nullptr, u"\u8ACB\u653E\u5165003\u865F\u5149\u76E4", TesMsgCaller::Reader), c.confirmed)
            << c.answer;
        ASSERT_EQ(plat::RecordedMessageBoxes().size(), 1u);
        // 4097 is 0x1001, the value of kTesMsgOkCancel.
        EXPECT_EQ(plat::RecordedMessageBoxes()[0].flags, 4097u);
    }
    // Unanswered, the question falls back to Cancel.
    EXPECT_FALSE(ConfirmTesMsg(nullptr, u"?", TesMsgCaller::Reader));
}

TEST_F(TesMsgTest, TitleFollowsTheCodePage)
{
    const std::u16string chinese = u"Qvrolis\u539F\u6587\u53CA\u5168\u6587\u6AA2\u7D22\u7248";
    EXPECT_EQ(ProductTitleForCodePage(936), chinese);
    EXPECT_EQ(ProductTitleForCodePage(950), chinese);
    EXPECT_EQ(ProductTitleForCodePage(1252), u"QVRO Professional Version");
    EXPECT_EQ(ProductTitleForCodePage(932), u"QVRO Professional Version");
    plat::SetActiveCodePage(1252);
    EXPECT_EQ(ProductTitle(), u"QVRO Professional Version");
    plat::SetActiveCodePage(936);
    EXPECT_EQ(ProductTitle(), chinese);
}

} // namespace
