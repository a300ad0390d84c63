// The passwords of the search server's accounts. They are never part of
// the built collection nor of any program: each installation draws its own
// the first time the server starts (or its installation asks for them with
// QvroServer --init-passwords) and keeps them in the server folder in the
// owner-only file "passwords.txt" (mode 0600, owned by the user who runs
// the server), one line per account:
//   USER=PASSWORD
// Lines that are empty or start with '#' are skipped. The reader of the
// stand-alone edition logs on with the first account of the server's
// accounts.txt and its password from this file (LoadStandAloneAccount): the
// server folder is the one the registry's SERVER RootPath names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kPasswordFile = "passwords.txt";
// Letters and digits drawn from the system's random source: about 119 bits.
inline constexpr size_t kGeneratedPasswordLength = 20;
// What a logon can carry (the password field holds 31 units).
inline constexpr size_t kMaxPasswordLength = 31;

struct AccountPassword {
    std::string user;
    std::string password; // printable ASCII without blanks
};

// The password of each user, in the order given, from the password file,
// which is first made (or extended) with a fresh password for every user it
// lacks. Users match ignoring letter case. Nothing with a message when the
// file is not a regular owner-only file of this user, holds a malformed
// line, or cannot be written. Safe against another process doing the same
// at once: the file is changed under a lock, through a temporary file and a
// rename.
std::optional<std::vector<AccountPassword>> EnsurePasswords(const std::filesystem::path& file,
                                                            const std::vector<std::string>& users, std::string& error);

// The stand-alone account of a server folder: the first account of its
// accounts.txt and its password (made when the file lacks it).
std::optional<AccountPassword> LoadStandAloneAccount(const std::filesystem::path& serverFolder, std::string& error);
