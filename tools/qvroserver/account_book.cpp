/*
 * Joins each account with its password, both turned into UTF-16, and later decides logons against
 * that list. Make builds the complete book or nothing; Check only reads it. A book that was not
 * filled by Make has no accounts and refuses every logon.
 */
#include "tools/qvroserver/account_book.h"

#include "platform/text/ascii_case.h"
#include "platform/text/utf_conversion.h"
#include "search/protocol_codes.h"

#include <algorithm>

std::optional<AccountBook> AccountBook::Make(const std::vector<AccountDescription>& accounts,
                                             const std::vector<AccountPassword>& passwords)
{
    AccountBook book;
    for (const AccountDescription& account : accounts) {
        // The order of the passwords does not matter. The first entry that matches is taken, and
        // entries for users without an account are ignored.
        auto password = std::find_if(passwords.begin(), passwords.end(), [&](const AccountPassword& entry) {
            return plat::EqualsAsciiNoCase(entry.user, account.user);
        });
        // One account without a password gives up the whole book, not just that account.
        if (password == passwords.end())
            return std::nullopt;
        ServerAccount entry { plat::Utf8ToUtf16(account.user), plat::Utf8ToUtf16(password->password), {} };
        for (const std::string& address : account.addresses)
            entry.addresses.push_back(plat::Utf8ToUtf16(address));
        book.m_accounts.push_back(std::move(entry));
    }
    return book;
}

int32_t AccountBook::Check(const LogonIdentity& identity, const LogonChallenge& challenge,
                           const LogonResponse& response, const LogonKey& key) const
{
    auto account = std::find_if(m_accounts.begin(), m_accounts.end(), [&](const ServerAccount& entry) {
        return plat::EqualsAsciiNoCase(entry.user, identity.userName);
    });
    if (account == m_accounts.end()) {
        // The same work as for a known user, so that timing does not tell
        // which user names exist.
        VerifyLogonResponse(challenge, u"", response, key);
        return StatusLogonRefused;
    }
    if (!VerifyLogonResponse(challenge, account->password, response, key))
        return StatusLogonRefused;
    if (std::find(account->addresses.begin(), account->addresses.end(), identity.clientAddress)
        == account->addresses.end())
        return StatusAddressRefused;
    return StatusSuccess;
}
