// A registry store of its own for each test: a fresh system root, writable,
// with short helpers for the calls the tests repeat.
#pragma once

#include "platform/registry/registry.h"
#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetSystemRoot(m_root.Path());
        plat::SetRegistryReadOnly(false);
    }
    void TearDown() override
    {
        plat::SetRegistryReadOnly(false);
        plat::SetSystemRoot({});
    }

    const std::filesystem::path& Root() const { return m_root.Path(); }

    static plat::HKEY Create(plat::HKEY hive, std::string_view path)
    {
        plat::HKEY key{};
        EXPECT_EQ(plat::RegCreateKeyEx(hive, path, plat::RegAccess::Full, &key), plat::RegStatus::Success) << path;
        return key;
    }

    // Sets a string value with its terminator, as the system's writers do.
    static plat::RegStatus SetString(plat::HKEY key, std::string_view name, const std::string& text)
    {
        return plat::RegSetValueEx(key, name, plat::REG_SZ, text.c_str(), static_cast<uint32_t>(text.size() + 1));
    }

    // The string value at hive\path, or "(status N)".
    static std::string ReadString(plat::HKEY hive, std::string_view path, std::string_view name)
    {
        plat::HKEY key{};
        plat::RegStatus status = plat::RegOpenKeyEx(hive, path, plat::RegAccess::Read, &key);
        std::string text;
        if (status == plat::RegStatus::Success) {
            char buffer[1024];
            uint32_t size = sizeof buffer;
            uint32_t type = 0;
            status = plat::RegQueryValueEx(key, name, &type, buffer, &size);
            if (status == plat::RegStatus::Success)
                text = type == plat::REG_SZ ? std::string(buffer) : "(type " + std::to_string(type) + ")";
            plat::RegCloseKey(key);
        }
        if (status != plat::RegStatus::Success)
            return "(status " + std::to_string(static_cast<int>(status)) + ")";
        return text;
    }

private:
    TempDir m_root;
};
