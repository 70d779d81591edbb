// The event log with a file attached: events go to the file as they happen, in order, and none
// stays in memory; the file takes the place of an earlier one only when it is whole; the first
// failed write is kept with the system's reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/machine/event_log.h"

namespace {

namespace fs = std::filesystem;
using kestrova::EventLog;

class EventLogFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("kestrova-log-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The one temporary file beside the log, or empty.
  std::string partial() const {
    std::string found;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".tmp-") != std::string::npos) {
        EXPECT_TRUE(found.empty()) << "two temporary files";
        found = e.path().string();
      }
    return found;
  }

  fs::path dir_;
};

TEST_F(EventLogFile, StreamsEveryEventInOrderAndKeepsNoneInMemory) {
  const std::string log = path("run.log");
  std::ofstream(log) << "earlier\n";
  EventLog events;
  ASSERT_TRUE(events.openFile(log));
  const std::string temp = partial();
  ASSERT_FALSE(temp.empty());
  for (int i = 1; i <= 20000; ++i) {
    events.add({{"event", "menu"}, {"command", i}});
    if (i == 1 || i == 777 || i == 20000) {
      // Already on disk, all of it, before the next event comes; the earlier log untouched.
      std::string text = read(temp);
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), i);
      EXPECT_NE(text.find("{\"command\":" + std::to_string(i) + ",\"event\":\"menu\"}\n"),
                std::string::npos);
      EXPECT_EQ(read(log), "earlier\n");
    }
  }
  EXPECT_TRUE(events.events().empty());
  EXPECT_TRUE(events.closeFile());
  EXPECT_TRUE(partial().empty());
  std::istringstream lines(read(log));
  std::string line;
  int n = 0;
  while (std::getline(lines, line))
    ASSERT_EQ(line, "{\"command\":" + std::to_string(++n) + ",\"event\":\"menu\"}");
  EXPECT_EQ(n, 20000);
  // Detached again, the log keeps events in memory for tests to read.
  events.add({{"event", "exit"}, {"code", 0}});
  EXPECT_EQ(events.count("exit"), 1u);
}

TEST_F(EventLogFile, KeepsTheFilesPermissionsOrGivesANewOneTheUsualOnes) {
  const std::string existing = path("existing.log"), fresh = path("fresh.log");
  std::ofstream(existing) << "x";
  ::chmod(existing.c_str(), 0640);
  mode_t mask = ::umask(022);
  for (const std::string& p : {existing, fresh}) {
    EventLog events;
    ASSERT_TRUE(events.openFile(p));
    events.add({{"event", "exit"}, {"code", 0}});
    ASSERT_TRUE(events.closeFile());
  }
  ::umask(mask);
  struct stat a {
  }, b{};
  ASSERT_EQ(::stat(existing.c_str(), &a), 0);
  ASSERT_EQ(::stat(fresh.c_str(), &b), 0);
  EXPECT_EQ(a.st_mode & 0777, 0640u);
  EXPECT_EQ(b.st_mode & 0777, 0644u);
}

// A file its owner made read-only is refused, not replaced by the rename. (The superuser may
// write any file, so there is nothing to refuse.)
TEST_F(EventLogFile, ReadOnlyFileIsRefusedAndKept) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write a read-only file";
  const std::string log = path("kept.log");
  std::ofstream(log) << "earlier\n";
  ::chmod(log.c_str(), 0444);
  EventLog events;
  std::string error;
  EXPECT_FALSE(events.openFile(log, &error));
  EXPECT_EQ(error, "cannot be written (Permission denied)");
  EXPECT_EQ(read(log), "earlier\n");
  EXPECT_TRUE(partial().empty());
}

TEST_F(EventLogFile, FirstFailedWriteIsKeptWithTheReasonAndWritingStops) {
  EventLog events;
  ASSERT_TRUE(events.openFile("/dev/full"));
  EXPECT_TRUE(events.writeError().empty());
  for (int i = 0; i < 100; ++i) events.add({{"event", "menu"}, {"command", i}});
  EXPECT_EQ(events.writeError(), "/dev/full: cannot be written (No space left on device)");
  EXPECT_TRUE(events.events().empty());
  EXPECT_FALSE(events.closeFile());
  EXPECT_EQ(events.writeError(), "/dev/full: cannot be written (No space left on device)");
}

TEST_F(EventLogFile, DiscardedOrRefusedLeavesTheEarlierFile) {
  const std::string log = path("keep.log");
  std::ofstream(log) << "earlier\n";
  {
    EventLog events;
    ASSERT_TRUE(events.openFile(log));
    events.add({{"event", "exit"}, {"code", 0}});
    events.discardFile();
  }
  EXPECT_EQ(read(log), "earlier\n");
  EXPECT_TRUE(partial().empty());

  EventLog events;
  std::string error;
  EXPECT_FALSE(events.openFile(dir_.string(), &error));
  EXPECT_EQ(error, "is a directory");
  EXPECT_FALSE(events.openFile(path("missing/x.log"), &error));
  EXPECT_EQ(error, "cannot be written (No such file or directory)");
}

}  // namespace
