// Scripts of timed user actions and faults, as every host that runs scripts reads them
// (kestrova-headless --script, the page's ?script=).
//
//   {"steps": [
//     {"frame": 0,  "do": "fault", "call": "IDirect3D7::CreateDevice", "hr": "E_FAIL",
//                   "match": "Direct3D T&L HAL", "after": 0, "count": 1},
//     {"frame": 30, "do": "key", "vk": "RETURN", "alt": true},
//     {"ms": 2000,  "do": "menu", "id": 40002},
//     {"frame": 31, "do": "dialog", "ops": [{"select": 1000, "index": 1}, {"click": "IDOK"}]},
//     {"frame": 40, "do": "messagebox", "button": "ok"}
//   ]}
//
// A step happens after the Nth presented frame ("frame") or at T ms of machine time since the run
// began ("ms"), and never before the step written above it. "messagebox" steps are not timed: the
// next message box takes the first of them still waiting as its answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../../machine/user_action.h"

namespace kestrova {

// The largest script file, and the most steps one may hold: the size leaves about 80 bytes a
// step, more than a key, a click or a fault written out on a line of its own takes.
constexpr size_t kMaxScriptBytes = 8u << 20;
constexpr size_t kMaxScriptSteps = 100000;

struct ScriptStep {
  enum class When : uint8_t { Frame, Ms } when = When::Frame;
  uint64_t at = 0;
  UserAction action;
  size_t index = 0;    // position in the file, for messages
  bool taken = false;  // delivered (or, for a message box answer, used)
};

struct Script {
  std::vector<ScriptStep> steps;

  // Throws InputError naming the file, the step and what was expected.
  static Script fromJsonText(const std::string& text, const std::string& source);
  static Script fromFile(const std::string& path);
};

// A virtual-key code from a name ("RETURN", "VK_F2", "a", "7"); -1 when unknown.
int32_t virtualKeyFromName(const std::string& name);

}  // namespace kestrova
