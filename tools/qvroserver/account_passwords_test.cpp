/*
 * Exercises the password file in a temporary folder: how it is made, kept, extended and refused,
 * and what happens when several callers make it at once. Ensure is the way through for calls that
 * should succeed and Refusal for those that should fail; both work on the same file of the
 * fixture. Modes and contents are then read back from the disk.
 */
#include "tools/qvroserver/account_passwords.h"

#include "tools/collection/account_list.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <thread>

namespace {

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::filesystem::path& file, const std::string& text, mode_t mode)
{
    // The stream is closed at the end of this statement. The mode is set by chmod afterwards
    // because, unlike the mode of a new file, it is not reduced by the umask.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    chmod(file.c_str(), mode);
}

mode_t ModeOf(const std::filesystem::path& file)
{
    struct stat info {};
    // lstat does not follow a symbolic link, so a link would be reported as itself. The mask drops
    // the file type and keeps the permission bits.
    EXPECT_EQ(lstat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

class PasswordFile : public ::testing::Test {
protected:
    std::filesystem::path File() const { return m_dir.Path() / kPasswordFile; }

    std::vector<AccountPassword> Ensure(const std::vector<std::string>& users)
    {
        std::string error;
        std::optional<std::vector<AccountPassword>> passwords = EnsurePasswords(File(), users, error);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a refusal is recorded
        // as a failure and an empty list goes back.
        EXPECT_TRUE(passwords) << error;
        return passwords.value_or(std::vector<AccountPassword> {});
    }

    std::string Refusal()
    {
        std::string error;
        EXPECT_FALSE(EnsurePasswords(File(), { "reader" }, error));
        return error;
    }

    TempDir m_dir;
};

TEST_F(PasswordFile, IsMadeOwnerOnlyWithAFreshStrongPasswordPerAccount)
{
    // Under this umask an ordinary new file would get 0644, so the 0600 found below must come from
    // EnsurePasswords. The setting holds for the whole process.
    umask(022);
    std::vector<AccountPassword> first = Ensure({ "reader", "scholar" });
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(ModeOf(File()), 0600u);
    EXPECT_EQ(first[0].user, "reader");
    EXPECT_EQ(first[1].user, "scholar");
    for (const AccountPassword& entry : first) {
        EXPECT_EQ(entry.password.size(), kGeneratedPasswordLength);
        // isalnum is undefined for negative values, hence the cast.
        EXPECT_TRUE(std::all_of(entry.password.begin(), entry.password.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
    }
    EXPECT_NE(first[0].password, first[1].password);

    // Another installation draws other passwords.
    TempDir other;
    std::string error;
    std::optional<std::vector<AccountPassword>> elsewhere = EnsurePasswords(other.Path() / kPasswordFile, { "reader" }, error);
    ASSERT_TRUE(elsewhere) << error;
    EXPECT_NE(elsewhere->front().password, first[0].password);
}

TEST_F(PasswordFile, KeepsWhatItHoldsAndAddsNewAccounts)
{
    std::vector<AccountPassword> first = Ensure({ "reader" });
    std::string before = ReadText(File());
    std::vector<AccountPassword> again = Ensure({ "READER" });
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].password, first[0].password) << "a user name matches in any letter case";
    EXPECT_EQ(ReadText(File()), before) << "nothing is rewritten when nothing is missing";

    // The file holds reader first and gains scholar after it, but the result follows the order of
    // the request, so more[1] is reader.
    std::vector<AccountPassword> more = Ensure({ "scholar", "reader" });
    EXPECT_EQ(more[1].password, first[0].password);
    EXPECT_EQ(ModeOf(File()), 0600u);
    EXPECT_NE(ReadText(File()).find("scholar=" + more[0].password), std::string::npos);
}

TEST_F(PasswordFile, TakesAPasswordWrittenByHand)
{
    // The carriage return must go with the line end: left in the password it would make the line
    // malformed. '-' and '!' are never drawn but are accepted when written by hand.
    WriteText(File(), "# mine\r\nreader=Open-Sesame!\r\n", 0600);
    std::vector<AccountPassword> passwords = Ensure({ "reader" });
    ASSERT_EQ(passwords.size(), 1u);
    EXPECT_EQ(passwords[0].password, "Open-Sesame!");
}

TEST_F(PasswordFile, RefusesAFileOthersMayReadOrThatIsNoPlainFile)
{
    // Each mode gives group or others at least one right; 0602 grants nothing but writing to
    // others.
    for (mode_t mode : { 0644, 0640, 0604, 0660, 0602 }) {
        WriteText(File(), "reader=secret1\n", mode);
        EXPECT_NE(Refusal().find("mode 0600"), std::string::npos) << std::oct << mode;
        EXPECT_EQ(ReadText(File()), "reader=secret1\n") << "a refused file is left as it is";
    }
    std::filesystem::remove(File());
    // The target would be accepted by itself, with mode 0600 and a well-formed line, so the
    // refusal is due to the link.
    WriteText(m_dir.Path() / "elsewhere", "reader=secret1\n", 0600);
    std::filesystem::create_symlink(m_dir.Path() / "elsewhere", File());
    EXPECT_NE(Refusal().find("cannot be opened"), std::string::npos);
    std::filesystem::remove(File());
    // A directory can be opened for reading, so it gets past the open and is stopped by the check
    // for a regular file.
    std::filesystem::create_directory(File());
    EXPECT_FALSE(Refusal().empty());
}

TEST_F(PasswordFile, RefusesAMalformedLineWithoutShowingIt)
{
    // In order: no '=', no user, no password, a blank in the user name, a blank in the password,
    // and a password longer than 31 characters.
    for (const char* text : { "reader secret1\n", "=secret1\n", "reader=\n", "re der=secret1\n", "reader=two words\n",
                              "reader=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n" }) {
        // The comment line in front puts the bad line second, which shows that skipped lines are
        // counted as well.
        WriteText(File(), std::string("# passwords\n") + text, 0600);
        std::string error = Refusal();
        EXPECT_NE(error.find("line 2"), std::string::npos) << text << ": " << error;
        EXPECT_EQ(error.find("secret1"), std::string::npos) << error;
    }
}

TEST_F(PasswordFile, TwoProcessesMakingItAtOnceAgree)
{
    // Threads stand in for processes: the file lock is taken per open file.
    std::vector<std::future<std::vector<AccountPassword>>> runs;
    // Runs with odd numbers ask for both users and the others for reader alone, so a run may have
    // to make the file, extend it or just read it.
    for (int i = 0; i < 6; ++i)
        runs.push_back(std::async(std::launch::async, [this, i] {
            return Ensure(i % 2 ? std::vector<std::string> { "reader", "scholar" } : std::vector<std::string> { "reader" });
        }));
    std::vector<std::vector<AccountPassword>> results;
    for (auto& run : runs)
        results.push_back(run.get());
    // This call reads the settled file. Had one run overwritten the password drawn by another, an
    // earlier result would differ from it.
    std::vector<AccountPassword> final = Ensure({ "reader", "scholar" });
    for (const std::vector<AccountPassword>& result : results)
        for (const AccountPassword& entry : result)
            EXPECT_EQ(entry.password, entry.user == "reader" ? final[0].password : final[1].password) << entry.user;
}

TEST_F(PasswordFile, StandAloneAccountIsTheFirstOfTheAccountList)
{
    std::ofstream(m_dir.Path() / kAccountListFile)
        << AccountListText({ { "reader", { "127.0.0.1" } }, { "scholar", { "10.0.0.2" } } });
    std::string error;
    std::optional<AccountPassword> account = LoadStandAloneAccount(m_dir.Path(), error);
    ASSERT_TRUE(account) << error;
    EXPECT_EQ(account->user, "reader");
    // Asking again must give the same password, so the one returned was stored and not just drawn.
    EXPECT_EQ(account->password, Ensure({ "reader" })[0].password);
    EXPECT_EQ(Ensure({ "scholar" }).size(), 1u);

    // The password file still exists here, but without the account list there is no telling which
    // account comes first.
    std::filesystem::remove(m_dir.Path() / kAccountListFile);
    EXPECT_FALSE(LoadStandAloneAccount(m_dir.Path(), error));
    EXPECT_NE(error.find(kAccountListFile), std::string::npos);
}

} // namespace
