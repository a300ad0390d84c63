/*
 * Holds the process's code page number in one atomic, which threads can read and change without a
 * lock. The environment is consulted once, at first use, so later changes to the variable have no
 * effect; the setter accepts only supported numbers.
 */
#include "platform/text/code_page.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

int StartingCodePage()
{
    const char* text = std::getenv("QVRO_CODEPAGE");
    if (!text || !*text)
        return kDefaultCodePage;
    // Each number is compared as text, so only its exact digits match: "936" is accepted, while
    // "0936" gets the warning and the default.
    for (int candidate : {kCodePageSimplifiedChinese, kCodePageTraditionalChinese, kCodePageWestern}) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", candidate);
        if (std::strcmp(text, digits) == 0)
            return candidate;
    }
    std::fprintf(stderr, "QVRO_CODEPAGE=%s is not a supported code page (936, 950, 1252); using %d\n",
                 text, kDefaultCodePage);
    return kDefaultCodePage;
}

std::atomic<int>& CodePageSetting()
{
    static std::atomic<int> setting{StartingCodePage()};
    return setting;
}

} // namespace

bool IsSupportedCodePage(int code_page)
{
    return code_page == kCodePageSimplifiedChinese || code_page == kCodePageTraditionalChinese
        || code_page == kCodePageWestern;
}

int ActiveCodePage() { return CodePageSetting().load(); }

bool SetActiveCodePage(int code_page)
{
    if (!IsSupportedCodePage(code_page))
        return false;
    CodePageSetting().store(code_page);
    return true;
}

} // namespace plat
