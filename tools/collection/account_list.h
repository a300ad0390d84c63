// The server's accounts, "accounts.txt": who may log on and from which
// client addresses, as UTF-8 text with one tab-separated record per line:
//   account USER ADDRESS[ ADDRESS...]
// Lines starting with '#' are comments. The first account is the account of
// the stand-alone edition. Passwords are not part of this file: they are
// made per installation and kept in an owner-only file of their own
// (tools/qvroserver/account_passwords.h).
#pragma once

#include "tools/collection/collection_description.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kAccountListFile = "accounts.txt";
inline constexpr size_t kMaxAccountUserUnits = 31;
inline constexpr size_t kMaxAccounts = 1000;

// 1 to 31 ASCII letters and digits.
bool IsAccountUserName(std::string_view name);
// Four decimal numbers of 0 to 255 separated by dots.
bool IsDottedIpv4(std::string_view text);

std::string AccountListText(const std::vector<AccountDescription>& accounts);

// Nothing with a message naming the line when a record breaks the format, a
// user comes twice (letter case ignored) or there is no account at all.
std::optional<std::vector<AccountDescription>> ParseAccountList(std::string_view text, std::string& error);
std::optional<std::vector<AccountDescription>> LoadAccountList(const std::filesystem::path& file, std::string& error);
