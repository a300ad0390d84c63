/*
 * Checks the code page a process starts with and the ones it accepts later. The starting value is
 * tested in child processes, one for each environment assignment, whose result is compared with
 * the expected number; the second test switches the code page of the test process itself and puts
 * it back.
 */
#include "platform/text/code_page.h"

#include "tools/fixtures/child_process.h"

#include <gtest/gtest.h>

namespace {

// The child reports the code page it started with as 11 (936), 12 (950) or
// 13 (1252), numbers that a test run itself never exits with.
int ReportStartingCodePage()
{
    switch (plat::ActiveCodePage()) {
    case 936: return 11;
    case 950: return 12;
    case 1252: return 13;
    default: return 9;
    }
}

// The name must match the one given to RunChildRole below.
ChildRole s_report{"report-code-page", ReportStartingCodePage};

struct StartCase {
    const char* assignment;
    int reported;
};

TEST(CodePage, AProcessStartsWith950OrTheCodePageItsEnvironmentNames)
{
    const StartCase cases[] = {
        {"QVRO_CODEPAGE=", 12},
        {"QVRO_CODEPAGE=936", 11},
        {"QVRO_CODEPAGE=1252", 13},
        {"QVRO_CODEPAGE=950", 12},
        {"QVRO_CODEPAGE=1251", 12},  // unsupported: the default, with a warning
        {"QVRO_CODEPAGE=936x", 12},
    };
    for (const StartCase& c : cases)
        EXPECT_EQ(RunChildRole("report-code-page", {c.assignment}), c.reported) << c.assignment;
}

TEST(CodePage, AcceptsOnlyTheSupportedCodePages)
{
    const int saved = plat::ActiveCodePage();
    for (int code_page : {936, 950, 1252}) {
        EXPECT_TRUE(plat::SetActiveCodePage(code_page));
        EXPECT_EQ(plat::ActiveCodePage(), code_page);
    }
    for (int code_page : {0, 932, 949, 65001, -950}) {
        EXPECT_FALSE(plat::SetActiveCodePage(code_page));
        // The loop above ended with 1252, so that value must survive each refusal.
        EXPECT_EQ(plat::ActiveCodePage(), 1252);
    }
    plat::SetActiveCodePage(saved);
}

} // namespace
