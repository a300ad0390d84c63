/*
 * Checks which status AccountBook gives for a logon and that a book needs a password for each
 * account. The responses are computed as a client would, from a challenge, a password and the key,
 * and then handed to Check with the same challenge and key. A last check swaps the challenge.
 */
#include "tools/qvroserver/account_book.h"

#include "common/format_keys.h"
#include "search/protocol_codes.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountBook, ChecksThePasswordBeforeTheAddress)
{
    // The passwords come in another order and letter case than the accounts, so pairing them by
    // position instead of by name would fail.
    std::optional<AccountBook> book =
        AccountBook::Make({ { "reader", { "127.0.0.1" } }, { "scholar", { "10.0.0.2", "10.0.0.3" } } },
                          { { "scholar", "Pw2" }, { "READER", "Pw1" } });
    ASSERT_TRUE(book);
    const LogonKey& key = CurrentFormatKeys().logonKey;
    // Two of the values have the top bit set, where signed and unsigned arithmetic can differ.
    LogonChallenge challenge { 1, 0xFFFFFFFF, 3, 0x80000000, 5, 6 };
    struct Case {
        std::u16string user;
        std::u16string address;
        std::u16string password; // the one the client answers with
        int32_t status;
    };
    for (const Case& c : std::vector<Case> {
             { u"reader", u"127.0.0.1", u"Pw1", StatusSuccess },
             { u"Reader", u"127.0.0.1", u"Pw1", StatusSuccess },
             { u"scholar", u"10.0.0.3", u"Pw2", StatusSuccess },
             { u"reader", u"127.0.0.1", u"pw1", StatusLogonRefused },
             { u"reader", u"127.0.0.1", u"Pw2", StatusLogonRefused },
             { u"nobody", u"127.0.0.1", u"Pw1", StatusLogonRefused },
             { u"nobody", u"127.0.0.1", u"", StatusLogonRefused },
             { u"reader", u"10.0.0.2", u"Pw1", StatusAddressRefused },
             { u"scholar", u"127.0.0.1", u"Pw2", StatusAddressRefused },
             { u"scholar", u"127.0.0.1", u"Pw1", StatusLogonRefused },
             { u"reader", u"127.0.0.1 ", u"Pw1", StatusAddressRefused } }) {
        LogonResponse response = ComputeLogonResponse(challenge, c.password, key).value();
        EXPECT_EQ(book->Check({ c.user, c.address }, challenge, response, key), c.status)
            << std::string(c.user.begin(), c.user.end()) << " from " << std::string(c.address.begin(), c.address.end());
    }
    // The response answers one challenge only.
    LogonResponse response = ComputeLogonResponse(challenge, u"Pw1", key).value();
    EXPECT_EQ(book->Check({ u"reader", u"127.0.0.1" }, { 1, 2, 3, 4, 5, 6 }, response, key), StatusLogonRefused);
}

TEST(AccountBook, NeedsAPasswordForEveryAccount)
{
    // Only reader has a password here, and a book with just that account would be wrong too.
    EXPECT_FALSE(AccountBook::Make({ { "reader", { "127.0.0.1" } }, { "scholar", { "10.0.0.2" } } }, { { "reader", "x" } }));
}

} // namespace
