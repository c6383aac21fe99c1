// The buffered log: lines from many threads come out whole and in order, an error takes
// everything before it out at once, and the end of the buffering writes what is left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerLog.h"
#include "tests/server/TestServer.h"

using server::ServerLog;

namespace {

// Sends standard error to a file for the fixture's life.
class StderrToFile : public ::testing::Test {
  protected:
    // Flushes first, so text still buffered goes to the old standard error and not into the file.
    // The old descriptor is kept in m_Saved; after dup2 descriptor 2 refers to the file on its
    // own, so the first one can be closed.
    StderrToFile() {
        std::fflush(stderr);
        m_Saved = dup(STDERR_FILENO);
        const int file = open(m_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
        ServerLog::SetQuiet(false);
    }
    // Undoes the constructor. The flush must come before dup2, while descriptor 2 still leads to
    // the file.
    ~StderrToFile() override {
        ServerLog::SetQuiet(true);
        std::fflush(stderr);
        dup2(m_Saved, STDERR_FILENO);
        close(m_Saved);
    }

    // The lines written so far, without their time stamps.
    std::vector<std::string> Lines() const {
        std::ifstream in(m_Path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // The stamp is whatever stands before the first blank. A line without a blank gets a
            // marker, so it cannot pass for a good one.
            const auto stamp = line.find(' ');
            lines.push_back(stamp == std::string::npos ? "(no stamp) " + line
                                                       : line.substr(stamp + 1));
        }
        return lines;
    }

  private:
    TempFolder m_Folder;
    // Initialised from m_Folder, so it must stay declared after it.
    std::string m_Path = m_Folder.File("stderr.log");
    int m_Saved = -1;
};

TEST_F(StderrToFile, ABufferedLogWritesEveryLineWholeAndInOrder) {
    constexpr int Threads = 3;
    constexpr int PerThread = 4000;
    {
        // Lives until the end of this block; the lines are read again only after it is gone and
        // has written the rest.
        ServerLog::Buffered buffered;
        ServerLog::Info("first");
        ServerLog::Error("at once");
        const auto early = Lines();
        ASSERT_EQ(early, (std::vector<std::string>{"info first", "error at once"}))
            << "an error is written at once with what came before it";

        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < PerThread; ++i) {
                    ServerLog::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        ServerLog::Info("last");
    }
    const auto lines = Lines();
    // 3 threads with 4000 lines each, plus "first", "at once" and "last", make 12003.
    ASSERT_EQ(lines.size(), 3u + Threads * PerThread) << "lines were lost";
    EXPECT_EQ(lines.back(), "info last");
    // Holds the line number due next from each thread. Lines of different threads may interleave
    // freely; only the order within a thread is checked. The loop skips the two early lines and
    // the last one.
    std::vector<int> next(Threads, 0);
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        int thread = -1;
        int number = -1;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "info thread %d line %d", &thread, &number), 2)
            << lines[i];
        ASSERT_TRUE(thread >= 0 && thread < Threads) << lines[i];
        ASSERT_EQ(number, next[thread]++) << "out of order: " << lines[i];
    }
}

} // namespace
