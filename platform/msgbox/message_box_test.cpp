/*
 * Tests where a message box gets its answer and what is recorded of it: queued answers, the script
 * file, an installed presenter and the default, in that order. The state under test is
 * process-wide, so the fixture clears it around each test. One test runs a flow in a child
 * process, whose settings arrive through the environment and whose answers come back through a
 * file.
 */
#include "platform/msgbox/message_box.h"

#include "tools/fixtures/child_process.h"
#include "tools/fixtures/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Every test starts with no records, no queued answers, no script and no
// presenter, and leaves none behind.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Does not touch a script already loaded; with the variable unset, the next box without a
    // queued answer drops it.
    static void Reset()
    {
        unsetenv("QVRO_MSGBOX_SCRIPT");
        plat::ClearRecordedMessageBoxes();
        plat::ClearMessageBoxAnswers();
        plat::SetMessageBoxPresenter({});
    }

    std::filesystem::path WriteScript(const char* name, const std::string& content)
    {
        std::filesystem::path path = m_dir.Path() / name;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(path) << content;
        return path;
    }

    TempDir m_dir;
};

TEST_F(MessageBoxTest, RecordsEveryCallWithItsKindTextCaptionFlagsAndAnswer)
{
    // Only stored and compared, so it need not be a real window.
    plat::HWND owner = reinterpret_cast<plat::HWND>(0x1234);
    plat::ProductMessageBox(nullptr, u"\u8EDF\u4EF6\u672A\u6B63\u78BA\u5B89\u88DD", u"Qvrolis", 4096);
    plat::PlatformMessageBox(owner, u"Fail to allocate memory in the CTesString", nullptr, plat::MB_OK);
    plat::PlatformMessageBox(nullptr, "\xE7\x84\xA1\xE6\xB3\x95", "Setup", plat::MB_OK); // UTF-8 無法
    // 4100 is 0x1004, a system-modal Yes/No box, hence the No expected below; both null strings
    // are recorded as empty.
    plat::ProductMessageBox(nullptr, nullptr, nullptr, 4100);

    std::vector<plat::MessageBoxCall> calls = plat::RecordedMessageBoxes();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, plat::MessageBoxKind::Product);
    EXPECT_EQ(calls[0].text, u"\u8EDF\u4EF6\u672A\u6B63\u78BA\u5B89\u88DD");
    EXPECT_EQ(calls[0].caption, u"Qvrolis");
    EXPECT_EQ(calls[0].flags, 4096u);
    EXPECT_EQ(calls[0].answer, plat::IDOK);

    EXPECT_EQ(calls[1].kind, plat::MessageBoxKind::Platform);
    EXPECT_EQ(calls[1].owner, owner);
    EXPECT_EQ(calls[1].text, u"Fail to allocate memory in the CTesString");
    EXPECT_EQ(calls[1].caption, u"");

    EXPECT_EQ(calls[2].kind, plat::MessageBoxKind::Platform);
    EXPECT_EQ(calls[2].text, u"\u7121\u6CD5");
    EXPECT_EQ(calls[2].caption, u"Setup");

    EXPECT_EQ(calls[3].text, u"");
    EXPECT_EQ(calls[3].answer, plat::IDNO);

    plat::ClearRecordedMessageBoxes();
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

struct DefaultCase {
    uint32_t flags;
    int32_t answer;
};

TEST_F(MessageBoxTest, UnscriptedBoxesGetTheAnswerThatCommitsToNothing)
{
    // Icon, default-button and modality bits must not change the answer: 48 is 0x30, an icon on an
    // OK box, and 4356 is 0x1104, a Yes/No box with MB_DEFBUTTON2 and MB_SYSTEMMODAL.
    const DefaultCase cases[] = {
        {0, plat::IDOK},
        {48, plat::IDOK},
        {4096, plat::IDOK},
        {4097, plat::IDCANCEL},
        {4100, plat::IDNO},
        {4356, plat::IDNO},
        {plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION, plat::IDCANCEL},
        {plat::MB_YESNO, plat::IDNO},
        {plat::MB_OKCANCEL, plat::IDCANCEL},
    };
    for (const DefaultCase& c : cases) {
        EXPECT_EQ(plat::DefaultMessageBoxAnswer(c.flags), c.answer) << c.flags;
        EXPECT_EQ(plat::ProductMessageBox(nullptr, u"?", u"", c.flags), c.answer) << c.flags;
        EXPECT_EQ(plat::PlatformMessageBox(nullptr, u"?", u"", c.flags), c.answer) << c.flags;
    }
}

TEST_F(MessageBoxTest, QueuedAnswersComeFirstThenTheScriptFileThenTheDefault)
{
    // Holds four answers, 6, 7, 2 and 1: the comment, the blank line and "bogus" are skipped, and
    // the spaces and carriage return around 7 are trimmed.
    std::filesystem::path script =
        WriteScript("answers.txt", "yes\n# the uninstall question\n\n  7 \r\nCancel\nbogus\nOK\n");
    setenv("QVRO_MSGBOX_SCRIPT", script.c_str(), 1);
    plat::QueueMessageBoxAnswer(plat::IDOK);
    plat::QueueMessageBoxAnswer(0); // a result no button gives is handed over as it is

    // Two queued answers, then the four from the file; the seventh box finds the script used up
    // and gets the default, No.
    const int32_t expected[] = {plat::IDOK, 0, plat::IDYES, plat::IDNO, plat::IDCANCEL, plat::IDOK, plat::IDNO};
    for (int32_t answer : expected)
        EXPECT_EQ(plat::ProductMessageBox(nullptr, u"q", u"c", 4100), answer);

    // Setting the variable again starts the file over.
    unsetenv("QVRO_MSGBOX_SCRIPT");
    // This box is needed for the restart: the loaded script is dropped only when a box finds the
    // variable unset. Without it the same path would look unchanged and the script would stay used
    // up.
    EXPECT_EQ(plat::ProductMessageBox(nullptr, u"q", u"c", 4100), plat::IDNO);
    setenv("QVRO_MSGBOX_SCRIPT", script.c_str(), 1);
    EXPECT_EQ(plat::PlatformMessageBox(nullptr, u"q", u"c", plat::MB_YESNO), plat::IDYES);

    plat::QueueMessageBoxAnswer(plat::IDYES);
    plat::ClearMessageBoxAnswers();
    EXPECT_EQ(plat::ProductMessageBox(nullptr, u"q", u"c", 4100), plat::IDNO); // the script's second answer
}

TEST_F(MessageBoxTest, AMissingScriptFileAnswersNothing)
{
    setenv("QVRO_MSGBOX_SCRIPT", (m_dir.Path() / "none.txt").c_str(), 1);
    // The unreadable script counts as an empty one, so 4097, an OK/Cancel box, falls back to
    // Cancel.
    EXPECT_EQ(plat::ProductMessageBox(nullptr, u"q", u"c", 4097), plat::IDCANCEL);
}

// A small headless flow in a fresh process: three questions answered by the
// script file, a fourth left to the default; the answers are written to the
// file that QVRO_TEST_OUTPUT names.
int RunScriptedFlow()
{
    // The shift operators evaluate left to right since C++17, so the boxes open in the written
    // order and the count is taken after all four.
    std::ostringstream answers;
    answers << plat::ProductMessageBox(nullptr, u"Install?", u"Setup", 4100) << ' '
            << plat::ProductMessageBox(nullptr, u"Remove all?", u"Uninstall", 4356) << ' '
            << plat::ProductMessageBox(nullptr, u"Continue?", u"Reader", 4097) << ' '
            << plat::PlatformMessageBox(nullptr, u"Again?", u"Reader", plat::MB_YESNO) << ' '
            << plat::RecordedMessageBoxes().size();
    const char* output = std::getenv("QVRO_TEST_OUTPUT");
    if (!output)
        return 2;
    std::ofstream(output) << answers.str();
    return 0;
}

ChildRole s_flow{"scripted-message-box-flow", RunScriptedFlow};

TEST_F(MessageBoxTest, AChildProcessTakesItsAnswersFromTheScriptFile)
{
    std::filesystem::path script = WriteScript("flow.txt", "Yes\nno\n1\n");
    std::filesystem::path output = m_dir.Path() / "answers.out";
    ASSERT_EQ(RunChildRole("scripted-message-box-flow",
                           {"QVRO_MSGBOX_SCRIPT=" + script.string(), "QVRO_TEST_OUTPUT=" + output.string()}),
              0);
    std::ifstream in(output);
    std::string answers;
    std::getline(in, answers);
    // Yes, no and 1 give 6, 7 and 1; the fourth box defaults to No, 7, and 4 is the number of
    // recorded boxes.
    EXPECT_EQ(answers, "6 7 1 7 4");
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty()); // the child's boxes are its own
}

TEST_F(MessageBoxTest, APresenterAnswersWhatNoScriptDoesAndMayOpenAnotherBox)
{
    std::vector<std::u16string> presented;
    // Captures presented by reference, so it must not be called once the test body has ended.
    plat::SetMessageBoxPresenter([&](const plat::MessageBoxCall& call) {
        presented.push_back(call.text);
        if (call.text == u"outer")
            plat::PlatformMessageBox(nullptr, u"inner", u"", plat::MB_OK);
        return plat::IDYES;
    });
    plat::QueueMessageBoxAnswer(plat::IDNO);
    EXPECT_EQ(plat::ProductMessageBox(nullptr, u"scripted", u"", 4100), plat::IDNO);
    EXPECT_EQ(plat::ProductMessageBox(nullptr, u"outer", u"", 4100), plat::IDYES);

    // The box answered from the queue never reached the presenter.
    EXPECT_EQ(presented, (std::vector<std::u16string>{u"outer", u"inner"}));
    std::vector<plat::MessageBoxCall> calls = plat::RecordedMessageBoxes();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].text, u"inner"); // the inner box closed first
    EXPECT_EQ(calls[2].text, u"outer");
    EXPECT_EQ(calls[2].answer, plat::IDYES);

    plat::SetMessageBoxPresenter({});
    EXPECT_EQ(plat::ProductMessageBox(nullptr, u"after", u"", 4100), plat::IDNO);
}

} // namespace
