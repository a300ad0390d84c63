/*
 * Runs the real regsvr program on a temporary machine root and checks its exit code, its output
 * and what the module's entries did to the registry. Machine prepares the root and spawns the
 * program with that root in its environment. The test process uses the same root, so it can read
 * what the child wrote and create the registered control itself. Host receives the control's
 * events and logs them in order. The tests cover the control's whole life, the exit codes and a
 * store that can't be written.
 */
#include "tools/regsvr/registrar.h"

#include "platform/com/class_objects.h"
#include "platform/com/class_registry_store.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch_call.h"
#include "platform/com/dispatch_impl.h"
#include "platform/com/variant_printer.h"
#include "platform/registry/registry.h"
#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/regsvr/test_control/dial_control.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using plat::Variant;

struct RunResult {
    // Stays -1 when the program could not be started or did not exit normally, which matches none
    // of the registrar's codes.
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path)
{
    // A file that can't be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A machine root with the reader installed in C:\QVRO and the test control
// in its dll folder.
class Machine {
public:
    Machine()
    {
        // Set before the registry calls below, so that they write to the store of this root.
        plat::SetSystemRoot(m_root.Path());
        m_installed = m_root.Path() / "QVRO" / "dll" / dial::kModuleFile;
        fs::create_directories(m_installed.parent_path());
        // A copy inside the root is what gets registered, so the build's own module stays out of
        // the registry entries.
        fs::copy_file(QVRO_TEST_DIAL_MODULE, m_installed);
        plat::HKEY key{};
        EXPECT_EQ(plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER", plat::RegAccess::Full, &key),
            plat::RegStatus::Success);
        const char rootPath[] = "C:\\QVRO";
        // sizeof an array of char counts the NUL, so the value is stored with its terminator.
        plat::RegSetValueEx(key, "RootPath", plat::REG_SZ, rootPath, sizeof rootPath);
        plat::RegCloseKey(key);
    }

    ~Machine()
    {
        // The read-only test takes the write permission away. It is given back here, before m_root
        // is destroyed and while the root that the store belongs to is still set.
        fs::permissions(plat::RegistryFolder(), fs::perms::owner_all, fs::perm_options::add);
        plat::SetSystemRoot({});
    }

    // Runs the regsvr program in a process of its own on this root.
    RunResult Regsvr(const std::vector<std::string>& args) const
    {
        // The strings live in this vector and the pointer array refers to them, so argv must not
        // change once the pointers are taken.
        std::vector<std::string> argv{QVRO_REGSVR_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argvPointers;
        for (std::string& arg : argv)
            argvPointers.push_back(arg.data());
        // posix_spawn finds the end of the arguments by a null pointer; the environment below
        // needs one too.
        argvPointers.push_back(nullptr);

        // The root goes first and an inherited QVRO_SYSROOT is left out below, so the child sees
        // one value for it.
        std::vector<std::string> env{"QVRO_SYSROOT=" + m_root.Path().string()};
        for (char** e = environ; *e; ++e) {
            // 13 is the length of "QVRO_SYSROOT=". The '=' is part of the comparison, so a longer
            // variable name with the same start is kept.
            if (std::string_view(*e).substr(0, 13) != "QVRO_SYSROOT=")
                env.push_back(*e);
        }
        std::vector<char*> envPointers;
        for (std::string& e : env)
            envPointers.push_back(e.data());
        envPointers.push_back(nullptr);

        const fs::path outPath = m_root.Path() / "regsvr.out";
        const fs::path errPath = m_root.Path() / "regsvr.err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Output goes to files rather than pipes, so the child can't block on a full pipe while
        // the parent waits. O_TRUNC keeps the output of an earlier run on this root out of the
        // result.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        RunResult result;
        // posix_spawn doesn't search PATH, so the program must be given as a path. It returns 0 on
        // success and an error number otherwise.
        if (posix_spawn(&pid, argvPointers[0], &actions, nullptr, argvPointers.data(), envPointers.data()) == 0) {
            int status = 0;
            // A child ended by a signal has no exit status and leaves exitCode at -1.
            if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
                result.exitCode = WEXITSTATUS(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        // Read after waitpid, when the child has finished writing.
        result.out = ReadFile(outPath);
        result.err = ReadFile(errPath);
        return result;
    }

    const fs::path& Root() const { return m_root.Path(); }
    const fs::path& Installed() const { return m_installed; }

private:
    TempDir m_root;
    fs::path m_installed;
};

// A failure of any kind to open the key counts as absent. The key is closed again, so the check
// leaves no handle behind.
bool ClassKeyExists(const std::string& path)
{
    plat::HKEY key{};
    if (plat::RegOpenKeyEx(plat::HKEY_CLASSES_ROOT, path, plat::RegAccess::Read, &key) != plat::RegStatus::Success)
        return false;
    plat::RegCloseKey(key);
    return true;
}

// The ASCII text of a key path.
std::string Narrow(std::u16string_view text)
{
    // Each UTF-16 unit becomes one char, which keeps the text only when it is ASCII.
    return std::string(text.begin(), text.end());
}

std::string ClassKey(const plat::Guid& clsid)
{
    return "CLSID\\" + Narrow(clsid.ToString());
}

// The host side of the test control's events: two of these are connected.
struct Host {
    // One table serves every Host; the sink pairs it with the object to call. The ids 1 and 2 must
    // be those that Dial fires its events with.
    static const plat::DispatchTable<Host>& Sinks()
    {
        static const plat::DispatchTable<Host> table(u"_IDialEvents", dial::kIidDialEvents, {
            plat::DispMethod(1, u"Moved", &Host::OnMoved),
            plat::DispMethod(2, u"Changed", &Host::OnChanged),
        });
        return table;
    }

    // first and last point at variables of the control's Step, so a value written here reaches the
    // next sink and then the control.
    void OnMoved(const plat::Bstr& caption, int32_t* first, int32_t* last)
    {
        // Logged before the call back, so the entry shows the values this sink was given.
        log->push_back(name + " Moved " + Narrow(caption.View()) + " "
            + std::to_string(*first) + " " + std::to_string(*last));
        if (callBack) {
            // Calls back into the control from inside its event.
            Variant width;
            plat::GetProperty(*control, 3, width);
            log->push_back(name + " sees width " + std::to_string(width.I4()));
            // The caption changes while the event is still being delivered. The second sink is
            // nevertheless expected to see the old one, because the event's arguments were made
            // before the first sink ran.
            plat::PutProperty(*control, 1, Variant(u"changed by " + std::u16string(name.begin(), name.end())));
            *first = 100;
        }
    }

    void OnChanged(int32_t value) { log->push_back(name + " Changed " + std::to_string(value)); }

    std::string name;
    // Shared by both hosts, so the order of the entries is the order of delivery. It must be set
    // before an event arrives.
    std::vector<std::string>* log = nullptr;
    // A reference of the host's own, which keeps the control alive until it is reset.
    plat::DispatchPtr control;
    bool callBack = false;
};

// One long test, because each stage needs the one before it: registration, creation by class,
// calls, events, the token, release and unregistration.
TEST(Registrar, RegistersAControlThatIsCreatedByClassCalledAndFiresEvents)
{
    Machine machine;
    // The module is spelled in mixed case while the file is in lower case, so this also depends on
    // matching that ignores case.
    RunResult registered = machine.Regsvr({"/s", "dll\\QvroTest_Dial.so"});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    EXPECT_EQ(registered.out, "");
    EXPECT_EQ(registered.err, "");

    // What the module wrote about itself.
    const std::u16string classKey = u"CLSID\\" + dial::kClsid.ToString();
    // The module registers the path of the file that was found, not the spelling on the command
    // line.
    EXPECT_EQ(plat::ReadClassText(classKey + u"\\InprocServer32"), std::u16string(machine.Installed().u16string()));
    EXPECT_EQ(plat::ReadClassText(classKey + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_EQ(plat::ReadClassText(classKey + u"\\MiscStatus\\1"), u"131473");
    EXPECT_EQ(plat::ReadClassText(classKey + u"\\TypeLib"), dial::kLibid.ToString());
    EXPECT_EQ(plat::ReadClassText(u"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", u"409"),
        u"Controls safely scriptable!");
    EXPECT_TRUE(ClassKeyExists(ClassKey(dial::kClsid) + "\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}"));
    EXPECT_TRUE(ClassKeyExists(ClassKey(dial::kClsid) + "\\Control"));

    plat::Guid clsid;
    // The lookup by ProgID ignores case: the registered name is "QvroTest.Dial".
    ASSERT_EQ(plat::CLSIDFromProgID(u"qvrotest.dial", clsid), plat::S_OK);
    EXPECT_EQ(clsid, dial::kClsid);
    // CLSIDFromString is given a ProgID here, not a GUID in braces, and must resolve it as well.
    ASSERT_EQ(plat::CLSIDFromString(u"QvroTest.Dial.1", clsid), plat::S_OK);
    EXPECT_EQ(clsid, dial::kClsid);

    plat::DispatchPtr control;
    ASSERT_EQ(plat::CreateInstance(dial::kClsid, control), plat::S_OK);
    ASSERT_TRUE(control);

    // By dispatch id, with conversions.
    Variant value;
    // Caption is text, so the number 42 is converted on the way in and comes back as "42".
    EXPECT_EQ(plat::PutProperty(*control, 1, Variant(int32_t(42))), plat::S_OK);
    EXPECT_EQ(plat::GetProperty(*control, 1, value), plat::S_OK);
    EXPECT_EQ(value, Variant(u"42"));
    // The arguments arrive as I4, text and R8 and are converted to the I2 parameters of SetColor.
    // All three are within 0..255, so the answer is true.
    EXPECT_EQ(plat::CallMethod(*control, 4, {Variant(int32_t(239)), Variant(u"237"), Variant(232.0)}, &value), plat::S_OK);
    EXPECT_EQ(value, Variant(true));
    // 300 fits an I2 but is above 255: the call succeeds and the answer is false.
    EXPECT_EQ(plat::CallMethod(*control, 4, {Variant(int16_t(300)), Variant(int16_t(0)), Variant(int16_t(0))}, &value), plat::S_OK);
    EXPECT_EQ(value, Variant(false));
    // The argument is passed as I4, but the result has the type of the method, UI4.
    EXPECT_EQ(plat::CallMethod(*control, 8, {Variant(int32_t(0x4E00))}, &value), plat::S_OK);
    EXPECT_EQ(value, Variant(uint32_t(0x4E01)));
    // SetColor takes three arguments, and a wrong count is refused.
    EXPECT_EQ(plat::CallMethod(*control, 4, {Variant(int16_t(1))}), plat::DISP_E_BADPARAMCOUNT);

    // By name, ignoring case.
    const Variant mode[] = {Variant(u"1")};
    // Text "1" becomes I2 1. This mode stays set and is expected again in the token's record.
    EXPECT_EQ(plat::InvokeByName(*control, u"MODE", plat::DISPATCH_PROPERTYPUT, mode, nullptr), plat::S_OK);
    // Method and property get are asked for together, as a script does when it can't tell which of
    // them a name is.
    EXPECT_EQ(plat::InvokeByName(*control, u"mode", plat::DISPATCH_METHOD | plat::DISPATCH_PROPERTYGET, {}, &value), plat::S_OK);
    EXPECT_EQ(value, Variant(int16_t(1)));
    const Variant badMode[] = {Variant(int16_t(2))};
    // PutMode refuses 2 and leaves the mode at 1. Its failure must reach the caller unchanged.
    EXPECT_EQ(plat::InvokeByName(*control, u"Mode", plat::DISPATCH_PROPERTYPUT, badMode, nullptr), plat::E_INVALIDARG);
    const Variant five[] = {Variant(u"5")};
    EXPECT_EQ(plat::InvokeByName(*control, u"half", plat::DISPATCH_METHOD, five, &value), plat::S_OK);
    EXPECT_EQ(value, Variant(2.5));
    EXPECT_EQ(plat::InvokeByName(*control, u"Halve", plat::DISPATCH_METHOD, five, &value), plat::DISP_E_UNKNOWNNAME);

    // Events to two sinks in order; the first calls back into the control
    // and writes through the reference the second then sees.
    std::vector<std::string> log;
    // Both hosts hold the control, so from here on there are three references to it.
    Host first{"A", &log, control, true};
    Host second{"B", &log, control, false};
    uint32_t firstCookie = 0;
    uint32_t secondCookie = 0;
    ASSERT_EQ(plat::ConnectEvents(control, dial::kIidDialEvents,
                  std::make_shared<plat::EventSink<Host>>(first, Host::Sinks()), firstCookie), plat::S_OK);
    ASSERT_EQ(plat::ConnectEvents(control, dial::kIidDialEvents,
                  std::make_shared<plat::EventSink<Host>>(second, Host::Sinks()), secondCookie), plat::S_OK);
    // Step(1) starts with first = 1 and last = 10. A sets first to 100, B sees 100 and 10, and
    // Changed then carries 100 + 10 = 110.
    EXPECT_EQ(plat::CallMethod(*control, 5, {Variant(int32_t(1))}), plat::S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{
        "A Moved 42 1 10", "A sees width 214", "B Moved 42 100 10", "A Changed 110", "B Changed 110"}));
    // The caption that A wrote from inside the event is the one that lasts.
    EXPECT_EQ(plat::GetProperty(*control, 1, value), plat::S_OK);
    EXPECT_EQ(value, Variant(u"changed by A"));
    EXPECT_EQ(plat::DisconnectEvents(control, dial::kIidDialEvents, firstCookie), plat::S_OK);
    EXPECT_EQ(plat::DisconnectEvents(control, dial::kIidDialEvents, secondCookie), plat::S_OK);

    // A token made in the module resolves in the host: both use the one
    // token registry of the shared platform library.
    EXPECT_EQ(plat::CallMethod(*control, 6, {}, &value), plat::S_OK);
    // The lookup names the record type too, so a token of another type would not be taken for a
    // DialRecord.
    const auto* record = plat::LookupHandleAs<dial::DialRecord>(value.I4(), dial::kRecordType);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mode, 1);
    EXPECT_EQ(record->width, 214);
    // Kept apart from the control so that it can be looked up again after the control is gone.
    const plat::HandleToken token = value.I4();
    // All three references must go before the control is destroyed; its destructor then releases
    // the token.
    first.control.reset();
    second.control.reset();
    control.reset();
    // The number is the same as before, but it no longer names a record.
    EXPECT_EQ(plat::LookupHandleAs<dial::DialRecord>(token, dial::kRecordType), nullptr);

    // A full Windows path with a drive and other letter case finds the same file as the relative
    // path did.
    RunResult unregistered = machine.Regsvr({"/u", "/s", "C:\\QVRO\\DLL\\qvrotest_dial.so"});
    ASSERT_EQ(unregistered.exitCode, 0) << unregistered.err;
    EXPECT_FALSE(ClassKeyExists(ClassKey(dial::kClsid)));
    EXPECT_FALSE(ClassKeyExists("QvroTest.Dial"));
    EXPECT_FALSE(ClassKeyExists("QvroTest.Dial.1"));
    EXPECT_FALSE(ClassKeyExists("TypeLib\\" + Narrow(dial::kLibid.ToString())));
    // The category stays for other members.
    EXPECT_TRUE(ClassKeyExists("Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
    // The module file is still in place; what makes creation fail is the missing registration.
    EXPECT_EQ(plat::CreateInstance(dial::kClsid, control), plat::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(plat::CLSIDFromProgID(u"QvroTest.Dial", clsid), plat::CO_E_CLASSSTRING);
}

// The rows share one machine and their order matters: unregistering comes while nothing is
// registered, then registering, then registering once more over the existing entries.
TEST(Registrar, ExitCodesAndMessages)
{
    Machine machine;
    // An existing regular file in the installation folder. The search finds it, so the run fails
    // on loading and not on locating.
    std::ofstream(machine.Root() / "QVRO" / "notes.txt") << "not a module";
    const struct {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        bool saysSomething; // on stdout for success, stderr for failure
    } cases[] = {
        {"no arguments", {}, kRegistrarBadArguments, true},
        {"two modules", {"a.so", "b.so"}, kRegistrarBadArguments, true},
        {"unknown option", {"/x", "dll\\qvrotest_dial.so"}, kRegistrarBadArguments, true},
        {"module not installed", {"/s", "dll\\folioc.dll"}, kRegistrarCannotLoad, false},
        {"module not installed, loud", {"dll\\Plavex.ocx"}, kRegistrarCannotLoad, true},
        {"not a module", {"-S", "notes.txt"}, kRegistrarCannotLoad, false},
        {"module without entries", {"/s", QVRO_PLATFORM_LIBRARY}, kRegistrarNoEntry, false},
        {"unregistering what is not registered", {"/u", "dll\\qvrotest_dial.so"}, kRegistrarDone, true},
        {"registering, loud", {"dll\\qvrotest_dial.so"}, kRegistrarDone, true},
        {"registering again", {"/S", "dll\\qvrotest_dial.so"}, kRegistrarDone, false},
    };
    for (const auto& c : cases) {
        RunResult result = machine.Regsvr(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.err;
        // Success is reported on stdout and failure on stderr. The other stream is not checked
        // here.
        const std::string& said = c.exitCode == kRegistrarDone ? result.out : result.err;
        EXPECT_EQ(!said.empty(), c.saysSomething) << c.what << ": " << said;
    }
}

// The module loads and its entry is called, so the failure must come out as kRegistrarEntryFailed
// and not as a loading error.
TEST(Registrar, FailsWhenTheStoreIsReadOnly)
{
    Machine machine;
    // Without write permission on the store, writers fail as without
    // administrator rights; the module's entry reports it.
    fs::permissions(plat::RegistryFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    RunResult result = machine.Regsvr({"dll\\qvrotest_dial.so"});
    EXPECT_EQ(result.exitCode, kRegistrarEntryFailed);
    // The status appears in the form that HexStatus gives it: "0x" and eight upper-case digits.
    EXPECT_NE(result.err.find("0x80040200"), std::string::npos) << result.err;
    // The failed run must leave no class key behind.
    EXPECT_FALSE(ClassKeyExists(ClassKey(dial::kClsid)));
}

} // namespace
