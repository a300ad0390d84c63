#include "controls/pageview/markers/pending_datum.h"

#include "search/page_record_token.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(PendingDatum, ItsTokenNamesItWhileTheControlLivesAndNeverAfter)
{
    auto pending = std::make_unique<CPendingDatum>();
    const plat::HandleToken token = pending->Token();
    ASSERT_NE(token, 0);
    const std::string text = std::to_string(token);

    // The host reads and rewrites the marker through the token, as during
    // AddDatum.
    DatumItem* seen = LookupPendingDatum(text);
    ASSERT_EQ(seen, &pending->Item());
    seen->Type = 0x10003;
    seen->Position = 0x0305;
    EXPECT_EQ(pending->Item().Type, 0x10003);
    EXPECT_EQ(pending->Item().Position, 0x0305);
    EXPECT_EQ(pending->Token(), token) << "one token for the control's life";

    // Not a page record, and no other text names it.
    EXPECT_EQ(LookupPageRecord(token), nullptr);
    for (std::string_view other : { "", "0", "-1", "x" })
        EXPECT_EQ(LookupPendingDatum(other), nullptr) << other;

    pending.reset();
    EXPECT_EQ(LookupPendingDatum(token), nullptr);
    EXPECT_EQ(LookupPendingDatum(text), nullptr);

    // The next control's marker gets a token of its own; the old one stays
    // stale.
    CPendingDatum next;
    EXPECT_NE(next.Token(), token);
    EXPECT_EQ(LookupPendingDatum(token), nullptr);
    EXPECT_EQ(LookupPendingDatum(next.Token()), &next.Item());
}

} // namespace
