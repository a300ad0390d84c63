#include "common/file_lock.h"
#include "common/log_sink.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace {

TEST(LogSink, OpenSucceedsAndNeverCreatesAFile)
{
    TempDir dir;
    std::string path = (dir.Path() / "trace.log").string();
    CLogSink sink;
    EXPECT_EQ(sink.Open("trace.log", 3), 1);
    EXPECT_EQ(sink.OpenPath(path.c_str(), 3), 1);
    sink.Trace("secret %s", "password");
    sink.Error("code %d", 7);
    sink.Flush("");
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path));
    sink.Close();
    sink.Close(); // closing a closed sink is harmless
}

TEST(FileLock, IsRecursiveForTheOwnerAndExcludesOtherThreads)
{
    CFileLock lock;
    lock.Lock();
    lock.Lock(); // the owning thread may enter again
    lock.Unlock();
    lock.Unlock();

    // Four threads each do a "seek then read" pair on a shared position; under
    // the lock no thread ever sees another thread's seek between its own two steps.
    int position = 0;
    int torn = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                CFileLockHolder hold(lock);
                position = t;
                std::this_thread::yield();
                if (position != t)
                    ++torn;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(torn, 0);
}

} // namespace
