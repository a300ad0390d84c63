/*
 * Writes and reads the account list as tab-separated text and checks the user names and addresses
 * that reading accepts. Loading reads the file under a size cap, passes its text to the parser and
 * puts the file name before the parser's message. The parser hands content lines to a callback,
 * which stores a reason when it refuses one; the parser then joins that reason to the line number.
 * Writing makes no checks, so a malformed account is noticed only on reading.
 */
#include "tools/collection/account_list.h"

#include "platform/text/ascii_case.h"
#include "platform/text/decimal.h"
#include "tools/collection/input_files.h"

#include <algorithm>

namespace {

constexpr std::uintmax_t kMaxAccountListBytes = 1u << 20;

} // namespace

bool IsAccountUserName(std::string_view name)
{
    // Explicit ranges keep this to ASCII whatever the locale; the bytes of other UTF-8 letters
    // match none of them.
    return !name.empty() && name.size() <= kMaxAccountUserUnits && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

bool IsDottedIpv4(std::string_view text)
{
    std::vector<std::string_view> parts = SplitFields(text, '.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
               return !part.empty() && part.size() <= 3 && plat::ParsePlainDecimal(part, 255).has_value();
           });
}

std::string AccountListText(const std::vector<AccountDescription>& accounts)
{
    std::string text = "# Accounts of the search server: user, then the client addresses it may log on\n"
                       "# from. The first one is the stand-alone account. Passwords are made per\n"
                       "# installation and kept apart, in the server's owner-only password file.\n";
    for (const AccountDescription& account : accounts) {
        text += "account\t" + account.user + "\t";
        for (size_t i = 0; i < account.addresses.size(); ++i)
            text += (i ? " " : "") + account.addresses[i];
        text += "\n";
    }
    return text;
}

std::optional<std::vector<AccountDescription>> ParseAccountList(std::string_view text, std::string& error)
{
    std::vector<AccountDescription> accounts;
    std::string why;
    auto take = [&](std::string_view line) {
        std::vector<std::string_view> fields = SplitFields(line, '\t');
        if (fields.size() != 3 || fields[0] != "account") {
            why = "an account record is: account, user, addresses";
            return false;
        }
        AccountDescription account;
        account.user = std::string(fields[1]);
        if (!IsAccountUserName(account.user)) {
            why = "a user name is 1 to 31 ASCII letters and digits";
            return false;
        }
        // Names that differ only in letter case count as one user, so reader and READER cannot
        // both be listed.
        for (const AccountDescription& other : accounts) {
            if (plat::EqualsAsciiNoCase(other.user, account.user)) {
                why = "account " + account.user + " is given twice";
                return false;
            }
        }
        // Two spaces in a row, or an empty field, yield an empty address, which is refused. An
        // accepted account therefore has at least one address.
        for (std::string_view address : SplitFields(fields[2], ' ')) {
            if (!IsDottedIpv4(address)) {
                why = "'" + std::string(address) + "' is not a dotted IPv4 address";
                return false;
            }
            account.addresses.emplace_back(address);
        }
        // Tested before the record is added, so exactly kMaxAccounts fit and the next one is
        // refused.
        if (accounts.size() == kMaxAccounts) {
            why = "more than " + std::to_string(kMaxAccounts) + " accounts";
            return false;
        }
        accounts.push_back(std::move(account));
        return true;
    };
    if (int failed = ForEachContentLine(text, take); failed != 0) {
        error = "line " + std::to_string(failed) + ": " + why;
        return std::nullopt;
    }
    // A text of comments alone has no refused line, so this case needs its own message, without a
    // line number.
    if (accounts.empty()) {
        error = "there is no account";
        return std::nullopt;
    }
    return accounts;
}

std::optional<std::vector<AccountDescription>> LoadAccountList(const std::filesystem::path& file, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(file, kMaxAccountListBytes, bytes, error))
        return std::nullopt;
    std::optional<std::vector<AccountDescription>> accounts = ParseAccountList(AsText(bytes), error);
    if (!accounts)
        error = file.string() + ": " + error;
    return accounts;
}
