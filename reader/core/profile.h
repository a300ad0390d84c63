// The reader's own settings: the settings file "qvro.ini" in the installation
// folder (channel to the search server, the most recently used servers, the
// last user name, the background music and the variant-character
// association), and the colour pattern mirrored from the registry value
// ColorPattern (common/registry_settings.h), which the page view reads too.
//
// The file has one section, "System", read and written through the profile
// calls of the platform layer (platform/profile/profile_file.h): names match
// ignoring case, every value is read into a buffer of kValueBufferSize units
// (so a text value holds at most 79 characters), and the file is kept in the
// active ANSI code page. Members hold UTF-16 text. Every change is written at
// once; a failed write leaves the member as it was and tells nobody.
//
// What the settings cannot do themselves, the application binds: posting the
// quit message when the channel setting is bad, and restarting or stopping
// the background music when its choice changes. Unbound callbacks do
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct ProfileCallbacks {
    std::function<void(int exitCode)> postQuit;
    std::function<void()> playBackgroundMusic; // plays the member's music choice
    std::function<void()> stopBackgroundMusic;
};

class CProfile {
public:
    static constexpr int kMaxServers = 5;
    static constexpr uint32_t kValueBufferSize = 80;

    static constexpr int32_t kFacilityPipe = 1;
    static constexpr int32_t kFacilityMemory = 2;
    static constexpr int32_t kFacilityTcpIp = 4;

    static constexpr int32_t kAssociationOn = 127;
    static constexpr int32_t kAssociationOff = 0;

    CProfile();
    virtual ~CProfile();

    void SetCallbacks(ProfileCallbacks callbacks);

    // Start-up: the installation root is the folder of the running program.
    // The second form takes the root from the caller (tests, tools).
    // In the stand-alone edition the channel is shared memory and no server
    // is read. Always 1.
    int32_t Load(bool standAlone);
    int32_t Load(bool standAlone, const std::filesystem::path& rootFolder);

    // Reads FACILITY: "PIPE", "MEMORY" or "TCPIP" in any letter case. Any
    // other text shows the message that the settings file is wrong, posts
    // the quit with exit code -1 and leaves the facility as it was.
    void LoadFacility();

    // Reads SERVER1 ... SERVER5 up to the first empty one; 0 when SERVER1
    // is empty, else 1.
    int32_t LoadServers();

    // After a logon: remembers the user (upper case) when another user
    // logged on last, takes the colour pattern (1 when it cannot be read),
    // and the association and music choices, writing "0" for those not yet
    // set. Always 1.
    int32_t LoadUser(std::u16string_view userName);

    // Puts the server first in the most-recently-used list (an entry equal
    // to it ignoring case moves up, a new one drops the fifth) and writes
    // the list. Always 1.
    int32_t AddServerToMru(std::u16string_view serverName);

    // Writes the registry's colour pattern; on success the member follows.
    // Returns the write's result (1 or 0).
    int32_t SetColorPattern(int32_t pattern);
    // Writes Transform; on success the member follows. 1 or 0.
    int32_t SetTransform(int32_t association);
    // Writes BKMUSIC when the choice changes; on success the member follows
    // and the music restarts with it, or stops for 0. 1 when the choice is
    // stored (or was already), 0 when the write failed.
    int32_t SetMusic(int32_t music);

    // The members, read and set directly by the application, as the settings
    // object of a dialog-based program is.
    std::filesystem::path m_rootFolder;   // the installation folder
    std::filesystem::path m_profilePath;  // its "qvro.ini"; empty without a root
    std::array<std::u16string, kMaxServers> m_servers;
    int32_t m_serverCount = 0;
    int32_t m_facility = 0;
    std::u16string m_lastUserName;
    std::u16string m_password;            // the current logon's; never written
    int32_t m_association = 0;
    int32_t m_colorPattern = 0;
    int32_t m_music = 0;

private:
    std::u16string ReadString(std::u16string_view key, std::u16string_view defaultValue) const;
    int32_t ReadInt(std::u16string_view key, int32_t defaultValue) const;
    bool WriteString(std::u16string_view key, std::u16string_view value) const;
    bool WriteInt(std::u16string_view key, int32_t value) const;
    // Reads an integer written "0" when it was never set (or was 255).
    int32_t ReadIntOrStoreZero(std::u16string_view key);

    ProfileCallbacks m_callbacks;
};
