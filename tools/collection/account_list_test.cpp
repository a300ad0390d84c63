/*
 * Checks the account list by reading back what was written, by broken texts paired with the
 * message each must give, and by names and addresses on both sides of the format's limits. The
 * tests work on strings in memory and share no state.
 */
#include "tools/collection/account_list.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountList, ReadsBackWhatItWrites)
{
    std::vector<AccountDescription> accounts = { { "reader", { "127.0.0.1" } },
                                                 { "scholar", { "127.0.0.1", "10.0.0.2" } } };
    std::string error;
    std::optional<std::vector<AccountDescription>> read = ParseAccountList(AccountListText(accounts), error);
    // Stops the test on failure, since the lines below dereference the result.
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->size(), 2u);
    for (size_t i = 0; i < accounts.size(); ++i) {
        EXPECT_EQ((*read)[i].user, accounts[i].user);
        EXPECT_EQ((*read)[i].addresses, accounts[i].addresses);
    }
}

TEST(AccountList, RefusesBrokenRecordsNamingTheLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : std::vector<Case> {
             { "", "there is no account" },
             { "# only a comment\n", "there is no account" },
             { "account\treader\n", "line 1: an account record is" },
             { "user\treader\t127.0.0.1\n", "line 1: an account record is" },
             { "account\treader\t127.0.0.1\naccount\tREADER\t10.0.0.1\n", "line 2: account READER is given twice" },
             { "# c\naccount\tre ader\t127.0.0.1\n", "line 2: a user name is" },
             { "account\t\t127.0.0.1\n", "a user name is" },
             { "account\tabcdefghijabcdefghijabcdefghijab\t127.0.0.1\n", "a user name is" },
             { "account\treader\t127.0.0.256\n", "'127.0.0.256' is not a dotted IPv4 address" },
             { "account\treader\t127.0.0.1  10.0.0.1\n", "'' is not a dotted IPv4 address" },
             { "account\treader\t\n", "'' is not a dotted IPv4 address" } }) {
        std::string error;
        EXPECT_FALSE(ParseAccountList(c.text, error)) << c.text;
        // The expected message need only be a part of the error, so a case may leave out the line
        // number or the end of the wording.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave " << error;
    }
}

TEST(AccountList, KnowsDottedAddressesAndUserNames)
{
    for (const char* good : { "127.0.0.1", "0.0.0.0", "255.255.255.255", "10.0.0.02" })
        EXPECT_TRUE(IsDottedIpv4(good)) << good;
    for (const char* bad : { "", "1.2.3", "1.2.3.4.5", "1.2.3.", "256.1.1.1", "1.2.3.a", "1.2.3.0004", " 1.2.3.4", "localhost" })
        EXPECT_FALSE(IsDottedIpv4(bad)) << bad;
    EXPECT_TRUE(IsAccountUserName("Reader2"));
    // The Chinese name is refused because its UTF-8 bytes all lie outside ASCII.
    for (const char* bad : { "", "re-ader", "读者", "a b" })
        EXPECT_FALSE(IsAccountUserName(bad)) << bad;
}

} // namespace
