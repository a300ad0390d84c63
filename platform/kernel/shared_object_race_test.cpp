// Handles on one name opened and closed at the same time by threads and
// processes always land on one object: none may end up on a file that its
// last holder removed while another opener creates the name anew.
#include "platform/kernel/file_mapping.h"
#include "platform/kernel/kernel_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr const char* kName = "race";
constexpr int kSlots = 8;
constexpr int kRounds = 300;

// Opens and closes the mapping again and again; each time writes a token
// into its own slot and reads it back through the file that the name now
// names. Returns the number of rounds in which the two differed.
int Churn(int slot)
{
    std::string path = (plat::RuntimeFolder() / ("mapping." + std::string(kName))).string();
    int mismatches = 0;
    for (int round = 0; round < kRounds; ++round) {
        plat::FileMapping mapping = plat::FileMapping::Create(kName, kSlots * 8);
        plat::MappedView view = mapping.Map();
        if (!view)
            return kRounds;
        std::uint64_t token = (std::uint64_t(getpid()) << 32) | (std::uint64_t(slot) << 16) | round;
        std::memcpy(static_cast<char*>(view.Data()) + slot * 8, &token, 8);
        std::uint64_t named = 0;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || pread(fd, &named, 8, slot * 8) != 8 || named != token)
            ++mismatches;
        if (fd >= 0)
            close(fd);
    }
    return mismatches;
}

int ChurnInChild()
{
    const char* slot = std::getenv("QVRO_TEST_SLOT");
    return slot ? std::min(Churn(std::atoi(slot)), 100) : 101;
}
ChildRole s_churn {"shared-object-churn", ChurnInChild};

class SharedObjectRaceTest : public KernelTest {};

TEST_F(SharedObjectRaceTest, ConcurrentOpensAndClosesNeverSplitAnObject)
{
    std::vector<plat::Process> children;
    for (int slot = 0; slot < 2; ++slot)
        children.push_back(StartChild("shared-object-churn", {"QVRO_TEST_SLOT=" + std::to_string(slot)}));
    std::atomic<int> mismatches {0};
    std::vector<std::thread> threads;
    for (int slot = 2; slot < kSlots; ++slot)
        threads.emplace_back([&, slot] { mismatches += Churn(slot); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
    for (plat::Process& child : children)
        EXPECT_EQ(ExitCodeOf(child), 0);
    EXPECT_TRUE(std::filesystem::is_empty(plat::RuntimeFolder()));
}

} // namespace
