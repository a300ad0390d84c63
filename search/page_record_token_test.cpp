/*
 * Checks that a page record can be found by its token, as a number or as decimal text, during the
 * registration and not after it.
 */
#include "search/page_record_token.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PageRecordToken, NamesTheRecordOnlyWhileItIsRegistered)
{
    auto record = std::make_unique<PageRecord>();
    record->pageNumber = 4;
    std::string text;
    plat::HandleToken token = 0;
    {
        // This object's scope ends the registration, while record, token and text live on for the
        // stale checks.
        PageRecordToken registered(*record);
        token = registered.Token();
        ASSERT_NE(token, 0);
        const std::u16string written = registered.Text();
        text.assign(written.begin(), written.end());
        EXPECT_EQ(text, std::to_string(token));
        EXPECT_EQ(LookupPageRecord(token), record.get());
        EXPECT_EQ(LookupPageRecord(text), record.get());
        for (std::string_view other : {"", "0", "-1", " 1", "12x", "99999999999"})
            EXPECT_EQ(LookupPageRecord(other), nullptr) << other;
    }
    EXPECT_EQ(LookupPageRecord(token), nullptr) << "stale once released";
    EXPECT_EQ(LookupPageRecord(text), nullptr);

    // A token of another kind never reads as a page record.
    PageRecord other;
    // The pointer is to a real PageRecord, so only the differing handle type can make the lookup
    // fail.
    plat::HandleToken foreign = plat::RegisterHandle(plat::HandleTypeTag("DIAL"), &other, sizeof(other));
    EXPECT_EQ(LookupPageRecord(foreign), nullptr);
    plat::ReleaseHandle(foreign, plat::HandleTypeTag("DIAL"));
}

} // namespace
