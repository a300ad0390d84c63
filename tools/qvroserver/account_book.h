// The accounts the server accepts: user names (compared ignoring letter
// case), their passwords and the client addresses each may log on from, and
// the check of one logon.
#pragma once

#include "search/logon_exchange.h"
#include "tools/collection/collection_description.h"
#include "tools/qvroserver/account_passwords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ServerAccount {
    std::u16string user;
    std::u16string password;
    std::vector<std::u16string> addresses;
};

class AccountBook {
public:
    AccountBook() = default;
    // The accounts with the password of each; nothing when one has none.
    static std::optional<AccountBook> Make(const std::vector<AccountDescription>& accounts,
                                           const std::vector<AccountPassword>& passwords);

    // The status of a logon: 0 accepted; StatusLogonRefused for an unknown
    // user or a response that the password does not give; then, for the
    // right password only, StatusAddressRefused when the account may not log
    // on from the address the client gave. The password is checked first so
    // that nobody learns which addresses an account may use without it.
    int32_t Check(const LogonIdentity& identity, const LogonChallenge& challenge, const LogonResponse& response,
                  const LogonKey& key) const;

    const std::vector<ServerAccount>& Accounts() const { return m_accounts; }

private:
    std::vector<ServerAccount> m_accounts;
};
