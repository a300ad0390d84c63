/*
 * Holds the reader's settings in members and carries changes to one section of an ini file, or to
 * the registry for the colour pattern. Load has to run first, because it sets the path that the
 * file reads and writes use; LoadUser follows a logon and reads the user's values again. The
 * single-value setters write first and change their member only on success, while AddServerToMru
 * changes the list in memory and then writes it without checking the results.
 */
#include "reader/core/profile.h"

#include "common/registry_settings.h"
#include "common/tes_msg.h"
#include "platform/profile/profile_file.h"
#include "platform/sysroot/path_resolver.h"
#include "platform/sysroot/program_folder.h"
#include "platform/text/ascii_case.h"

#include <string>

namespace {

constexpr std::u16string_view kSection = u"System";
constexpr std::u16string_view kFacilityKey = u"FACILITY";
constexpr std::u16string_view kUserNameKey = u"UserName";
constexpr std::u16string_view kMusicKey = u"BKMUSIC";
constexpr std::u16string_view kTransformKey = u"Transform";

// What a key reads as when it was never written, for the values that the
// first logon fills in.
constexpr int32_t kNeverSet = 255;

constexpr std::u16string_view kBadProfileMessage = u"配置文件不正確，請確認該程式的版本是否正確";

std::u16string AsciiUppercased(std::u16string_view text)
{
    std::u16string result(text);
    for (char16_t& c : result)
        c = plat::AsciiToUpper(c);
    return result;
}

std::u16string Decimal(int32_t value)
{
    std::string digits = std::to_string(value);
    // The digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

// Keys count from 1 and the array from 0: index 0 gives SERVER1.
std::u16string ServerKey(int index) { return u"SERVER" + Decimal(index + 1); }

} // namespace

CProfile::CProfile() = default;
CProfile::~CProfile() = default;

void CProfile::SetCallbacks(ProfileCallbacks callbacks) { m_callbacks = std::move(callbacks); }

std::u16string CProfile::ReadString(std::u16string_view key, std::u16string_view defaultValue) const
{
    char16_t buffer[kValueBufferSize];
    uint32_t length = plat::GetPrivateProfileString(kSection, key, defaultValue, buffer, kValueBufferSize, m_profilePath);
    return std::u16string(buffer, length);
}

int32_t CProfile::ReadInt(std::u16string_view key, int32_t defaultValue) const
{
    return plat::GetPrivateProfileInt(kSection, key, defaultValue, m_profilePath);
}

bool CProfile::WriteString(std::u16string_view key, std::u16string_view value) const
{
    return plat::WritePrivateProfileString(kSection, key, value, m_profilePath);
}

bool CProfile::WriteInt(std::u16string_view key, int32_t value) const { return WriteString(key, Decimal(value)); }

int32_t CProfile::ReadIntOrStoreZero(std::u16string_view key)
{
    // With 255 as the default, a missing key and a stored 255 look the same, and both are replaced
    // by "0". The result of that write is ignored, so the caller gets 0 even when nothing was
    // stored.
    int32_t value = ReadInt(key, kNeverSet);
    if (value != kNeverSet)
        return value;
    WriteString(key, u"0");
    return 0;
}

int32_t CProfile::Load(bool standAlone) { return Load(standAlone, plat::ProgramFolder()); }

int32_t CProfile::Load(bool standAlone, const std::filesystem::path& rootFolder)
{
    m_rootFolder = rootFolder;
    // Without a root there is no file: every value reads as its default and
    // no write lands in some other folder.
    m_profilePath.clear();
    if (!rootFolder.empty())
        m_profilePath = plat::ResolvePath(rootFolder, "qvro.ini").value_or(std::filesystem::path());

    if (standAlone) {
        m_facility = kFacilityMemory;
        // Only the count is reset; m_servers may still hold older text, so readers must stop at
        // m_serverCount.
        m_serverCount = 0;
    } else {
        // A refused channel does not end the load: the servers, the music and the user name are
        // still read.
        LoadFacility();
        LoadServers();
    }
    m_music = ReadInt(kMusicKey, 0);
    m_lastUserName = ReadString(kUserNameKey, u"");
    return 1;
}

void CProfile::LoadFacility()
{
    std::u16string facility = ReadString(kFacilityKey, u"");
    if (plat::EqualsAsciiNoCase(facility, u"PIPE")) {
        m_facility = kFacilityPipe;
    } else if (plat::EqualsAsciiNoCase(facility, u"MEMORY")) {
        m_facility = kFacilityMemory;
    } else if (plat::EqualsAsciiNoCase(facility, u"TCPIP")) {
        m_facility = kFacilityTcpIp;
    } else {
        TesMsg(nullptr, kBadProfileMessage, TesMsgCaller::Reader, kTesMsgOk);
        if (m_callbacks.postQuit)
            m_callbacks.postQuit(-1);
    }
}

int32_t CProfile::LoadServers()
{
    m_serverCount = 0;
    for (int i = 0; i < kMaxServers; ++i) {
        std::u16string server = ReadString(ServerKey(i), u"");
        if (server.empty())
            break;
        m_servers[static_cast<size_t>(i)] = std::move(server);
        ++m_serverCount;
    }
    return m_serverCount == 0 ? 0 : 1;
}

int32_t CProfile::LoadUser(std::u16string_view userName)
{
    // Both names are upper-cased before comparing, so "Bob" after a stored "bob" causes no write.
    // m_lastUserName is not touched here.
    std::u16string given = AsciiUppercased(userName);
    std::u16string stored = AsciiUppercased(ReadString(kUserNameKey, u"NOT SPECIFIED"));
    if (given != stored)
        WriteString(kUserNameKey, given);

    int32_t pattern = 0;
    m_colorPattern = ReadColorPattern(pattern) == 1 ? pattern : 1;

    m_association = ReadIntOrStoreZero(kTransformKey);
    // Set directly instead of through SetMusic, so a logon calls neither music callback.
    m_music = ReadIntOrStoreZero(kMusicKey);
    return 1;
}

// Finds the slot to free and shifts the entries before it down by one. With A, B, C and the server
// b, found is 1: A moves to slot 1, b takes slot 0 and C stays. An unknown server gets the next
// slot, or slot 4 when all five are taken, which overwrites the oldest entry.
int32_t CProfile::AddServerToMru(std::u16string_view serverName)
{
    int found = 0;
    while (found < m_serverCount && !plat::EqualsAsciiNoCase(m_servers[static_cast<size_t>(found)], serverName))
        ++found;
    if (found == m_serverCount) {
        if (m_serverCount < kMaxServers)
            ++m_serverCount;
        found = m_serverCount - 1;
    }
    // Runs from the back so that each entry is copied before its slot is overwritten.
    for (int k = found - 1; k >= 0; --k)
        m_servers[static_cast<size_t>(k + 1)] = m_servers[static_cast<size_t>(k)];
    m_servers[0] = std::u16string(serverName);

    for (int i = 0; i < m_serverCount; ++i)
        WriteString(ServerKey(i), m_servers[static_cast<size_t>(i)]);
    return 1;
}

int32_t CProfile::SetColorPattern(int32_t pattern)
{
    int32_t result = WriteColorPattern(pattern);
    if (result == 1)
        m_colorPattern = pattern;
    return result;
}

int32_t CProfile::SetTransform(int32_t association)
{
    if (!WriteInt(kTransformKey, association))
        return 0;
    m_association = association;
    return 1;
}

int32_t CProfile::SetMusic(int32_t music)
{
    // Besides saving a write, this keeps the current music from being restarted by the same
    // choice.
    if (music == m_music)
        return 1;
    if (!WriteInt(kMusicKey, music))
        return 0;
    // The member has to be set before the callback runs, because the player takes the choice from
    // it.
    m_music = music;
    if (m_music != 0) {
        if (m_callbacks.playBackgroundMusic)
            m_callbacks.playBackgroundMusic();
    } else if (m_callbacks.stopBackgroundMusic) {
        m_callbacks.stopBackgroundMusic();
    }
    return 1;
}
