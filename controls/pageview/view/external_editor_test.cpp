/*
 * Runs the external editor path against a real registry setting, real temporary files and a small
 * script standing in as the editor. The script leaves records beside itself, which show the
 * arguments it got and the contents it read. Message boxes are recorded, so a test can check both
 * what the user is told and that nothing is said. A table covers the forms the setting can take;
 * two further tests cover empty contents and repeated copies.
 */
#include "controls/pageview/view/external_editor.h"

#include "controls/pageview/view/page_view_messages.h"
#include "controls/pageview/view/view_test_support.h"

#include "common/registry_settings.h"
#include "platform/msgbox/message_box.h"
#include "platform/registry/registry.h"
#include "platform/sysroot/sysroot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace view_test;

// Gives each test the registry keys, an empty record of message boxes and a folder for programs.
// The record is cleared on both sides of a test because it is kept outside the fixture.
class ExternalEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateRegistryKeys(), 1);
        plat::ClearRecordedMessageBoxes();
        m_tools = m_root.Path() / "tools";
        std::filesystem::create_directories(m_tools);
    }
    void TearDown() override { plat::ClearRecordedMessageBoxes(); }

    std::vector<std::filesystem::path> TemporaryFiles() const
    {
        std::vector<std::filesystem::path> files;
        // The temporary folder may not exist, and directory_iterator would throw on it; a missing
        // folder counts as no files.
        if (std::filesystem::exists(plat::TempFolder()))
            for (const auto& entry : std::filesystem::directory_iterator(plat::TempFolder()))
                files.push_back(entry.path());
        return files;
    }

    SpacedRoot m_root;
    std::filesystem::path m_tools;
};

// One form of the setting with its outcome. The set function runs after the old value has been
// deleted, so a case that writes nothing tests a missing value.
struct SettingCase {
    const char* name;
    // Writes the setting (or not); the folder is where programs may lie.
    std::function<void(const std::filesystem::path&)> set;
    EditorStart result;
    const char16_t* message; // null: none
};

const SettingCase kSettingCases[] = {
    { "none", [](const std::filesystem::path&) {}, EditorStart::NotSet, kNoEditorText },
    { "empty", [](const std::filesystem::path&) { WriteEditorPath(""); }, EditorStart::NotSet, kNoEditorText },
    { "relative",
        [](const std::filesystem::path& tools) {
            // The script really is there, so the relative path alone is the reason for the
            // refusal.
            WriteEditorScript(tools);
            WriteEditorPath("tools/editor.sh");
        },
        EditorStart::NotSet, kNoEditorText },
    { "bare name", [](const std::filesystem::path&) { WriteEditorPath("sh"); }, EditorStart::NotSet, kNoEditorText },
    { "missing", [](const std::filesystem::path& tools) { WriteEditorPath((tools / "gone").c_str()); },
        EditorStart::NotSet, kNoEditorText },
    { "a folder", [](const std::filesystem::path& tools) { WriteEditorPath(tools.c_str()); }, EditorStart::NotSet,
        kNoEditorText },
    { "not a program",
        [](const std::filesystem::path& tools) {
            // An existing regular file with an absolute path passes ExternalEditorPath. The
            // failure therefore comes only at the start of the process, after the temporary file
            // was written, and the check below that no file remains covers its removal.
            std::ofstream(tools / "notes.txt") << "not a program\n";
            WriteEditorPath((tools / "notes.txt").c_str());
        },
        EditorStart::StartFailed, kEditorFailedText },
    { "set", [](const std::filesystem::path& tools) { WriteEditorPath(WriteEditorScript(tools).c_str()); },
        EditorStart::Started, nullptr },
};

TEST_F(ExternalEditorTest, TheSettingDecidesWhatStarts)
{
    const std::string text = "天地玄黃 (copied)\n";
    const std::span<const uint8_t> contents(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // A made-up handle that is only compared with the owner recorded for the message box.
    plat::HWND owner = reinterpret_cast<plat::HWND>(0x1234);
    for (const SettingCase& c : kSettingCases) {
        SCOPED_TRACE(c.name);
        // Programs, temporary files and the setting are all reset for every case, so that neither
        // a script nor a copy from an earlier case can affect the result.
        std::filesystem::remove_all(m_tools);
        std::filesystem::create_directories(m_tools);
        std::filesystem::remove_all(plat::TempFolder());
        plat::HKEY key {};
        ASSERT_EQ(plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER",
                      plat::RegAccess::Full, &key),
            plat::RegStatus::Success);
        // The result is not checked, because on the first pass there may be no value to delete.
        plat::RegDeleteValue(key, "EditorPath");
        plat::RegCloseKey(key);
        c.set(m_tools);
        plat::ClearRecordedMessageBoxes();

        EXPECT_EQ(OpenInExternalEditor(owner, contents, ".txt"), c.result);

        const std::vector<plat::MessageBoxCall> boxes = plat::RecordedMessageBoxes();
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, plat::MessageBoxKind::Platform);
            EXPECT_EQ(boxes[0].owner, owner);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].caption, kPageViewCaption);
            EXPECT_EQ(boxes[0].flags, plat::MB_OK);
        } else {
            EXPECT_TRUE(boxes.empty());
        }

        if (c.result != EditorStart::Started) {
            EXPECT_TRUE(TemporaryFiles().empty()) << "no file is left for an editor that did not start";
            continue;
        }
        // Only the case that starts an editor gets this far, and its set function put the script
        // at this path.
        const std::filesystem::path script = m_tools / "editor.sh";
        const std::optional<std::vector<std::string>> arguments = EditorArguments(script);
        ASSERT_TRUE(arguments);
        // One argument, whole although the path holds a space: the file
        // below the temporary folder, holding the contents.
        ASSERT_EQ(*arguments, (std::vector<std::string> { "1", (*arguments)[1] }));
        const std::filesystem::path file = (*arguments)[1];
        EXPECT_EQ(file.parent_path(), plat::TempFolder());
        EXPECT_EQ(file.extension(), ".txt");
        // Makes sure the path really holds a space; without one the check for a single argument
        // would prove little.
        EXPECT_NE(file.string().find(' '), std::string::npos);
        EXPECT_EQ(FileBytes(file), text);
        // What the script read is compared as well as the file, which shows that the contents were
        // complete when the editor opened it.
        EXPECT_EQ(FileBytes(script.string() + ".received"), text);
    }
}

TEST_F(ExternalEditorTest, NothingCopiedStartsNothing)
{
    // A working editor is set so that the call gets past the editor check and the empty contents
    // alone decide the result.
    const std::filesystem::path script = WriteEditorScript(m_tools);
    ASSERT_EQ(WriteEditorPath(script.c_str()), 1);
    EXPECT_EQ(OpenInExternalEditor(nullptr, {}, ".txt"), EditorStart::NothingToOpen);
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(script.string() + ".arguments"));
}

TEST_F(ExternalEditorTest, EachCopyGetsAFileOfItsOwn)
{
    const std::filesystem::path script = WriteEditorScript(m_tools);
    ASSERT_EQ(WriteEditorPath(script.c_str()), 1);
    const std::vector<uint8_t> first { 'B', 'M', 1 };
    const std::vector<uint8_t> second { 'B', 'M', 2 };
    ASSERT_EQ(OpenInExternalEditor(nullptr, first, ".bmp"), EditorStart::Started);
    ASSERT_TRUE(EditorArguments(script));
    // The record of the first run is removed so that the next check can be met only by the second
    // run.
    std::filesystem::remove(script.string() + ".arguments");
    ASSERT_EQ(OpenInExternalEditor(nullptr, second, ".bmp"), EditorStart::Started);
    ASSERT_TRUE(EditorArguments(script));
    std::vector<std::string> contents;
    // Both files must still be there, since a successful start leaves its file for the editor and
    // the second copy must not overwrite the first.
    for (const std::filesystem::path& file : TemporaryFiles()) {
        EXPECT_EQ(file.extension(), ".bmp");
        contents.push_back(FileBytes(file));
    }
    // A directory is listed in no fixed order, so the contents are sorted before they are
    // compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string> { "BM\x01", "BM\x02" }));
}

} // namespace
