// The table of event kinds is the log's whole format: the log takes an event of a listed kind
// with exactly its members and refuses anything else, and every kind the sources log is listed.
#include "platform/machine/event_kinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/machine/event_log.h"

namespace kestrova {
namespace {

// An event of `kind` with each of its listed members set to 1.
nlohmann::json complete(const EventKind& kind) {
  nlohmann::json event = {{"event", kind.name}};
  std::istringstream members(kind.members);
  for (std::string member; members >> member;) event[member] = 1;
  return event;
}

TEST(EventKinds, EveryKindIsTakenWithExactlyItsMembers) {
  EventLog log;
  for (const char* name : {"messagebox", "debug", "window", "menu", "displaymode", "note", "frame",
                           "presentation", "exit", "interrupted"}) {
    const EventKind* kind = findEventKind(name);
    ASSERT_NE(kind, nullptr) << name;
    EXPECT_TRUE(log.add(complete(*kind))) << name;
    EXPECT_EQ(log.count(name), 1u) << name;
  }
}

TEST(EventKinds, AnythingElseIsRefusedAndNotLogged) {
  nlohmann::json extra = complete(*findEventKind("exit"));
  extra["index"] = 3;
  nlohmann::json missing = complete(*findEventKind("frame"));
  missing.erase("fullscreen");
  const struct {
    const char* what;
    nlohmann::json event;
  } cases[] = {
      {"unknown kind", {{"event", "frames"}, {"index", 1}}},
      {"no kind", {{"code", 0}}},
      {"kind not a text", {{"event", 7}, {"code", 0}}},
      {"not an object", nlohmann::json::array({"exit", 0})},
      {"a member the kind does not list", extra},
      {"a listed member missing", missing},
  };
  EventLog log;
  for (const auto& c : cases) EXPECT_FALSE(log.add(c.event)) << c.what;
  EXPECT_TRUE(log.events().empty());
}

// Every {"event", "<kind>"} the platform's sources write names a kind of the table.
TEST(EventKinds, EveryKindTheSourcesLogIsListed) {
  const std::regex logged(R"re(\{"event",\s*"([a-z_]+)"\})re");
  std::set<std::string> kinds;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::string(KESTROVA_SOURCE_DIR) + "/platform")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), logged), end; it != end; ++it)
      kinds.insert((*it)[1]);
  }
  ASSERT_TRUE(kinds.count("messagebox"));
  for (const auto& kind : kinds) EXPECT_NE(findEventKind(kind), nullptr) << kind;
}

}  // namespace
}  // namespace kestrova
