/*
 * Turns a JSON script into a list of timed steps, each holding a moment (a frame or a millisecond)
 * and one user action or fault. fromFile reads the text and hands it to fromJsonText, which checks
 * the top level and each step's timing and calls parseAction for the rest. parseAction chooses the
 * action by the "do" member and leaves keys, buttons and dialog controls to small helpers.
 * Refusals go through JsonReader::fail with the place in the document, and the code counts on that
 * call not returning: what follows it uses the value as already checked.
 */
#include "script.h"

#include <cctype>
#include <cstring>

#include "../../machine/json_reader.h"

namespace kestrova::headless {

namespace {

struct NamedKey {
  const char* name;
  int32_t vk;
};
// Names stand in upper case without the VK_ prefix, because virtualKeyFromName brings its input to
// that form before comparing. Several names may share a code, as RETURN and ENTER do.
constexpr NamedKey kKeys[] = {
    {"BACK", 0x08},    {"TAB", 0x09},    {"RETURN", 0x0D}, {"ENTER", 0x0D}, {"SHIFT", 0x10},
    {"CONTROL", 0x11}, {"MENU", 0x12},   {"ALT", 0x12},    {"PAUSE", 0x13}, {"ESCAPE", 0x1B},
    {"ESC", 0x1B},     {"SPACE", 0x20},  {"PRIOR", 0x21},  {"NEXT", 0x22},  {"END", 0x23},
    {"HOME", 0x24},    {"LEFT", 0x25},   {"UP", 0x26},     {"RIGHT", 0x27}, {"DOWN", 0x28},
    {"INSERT", 0x2D},  {"DELETE", 0x2E}, {"F1", 0x70},     {"F2", 0x71},    {"F3", 0x72},
    {"F4", 0x73},      {"F5", 0x74},     {"F6", 0x75},     {"F7", 0x76},    {"F8", 0x77},
    {"F9", 0x78},      {"F10", 0x79},    {"F11", 0x7A},    {"F12", 0x7B},
};

// The two names are matched exactly, so "idok" is refused, and so is a number written as a string,
// such as "5".
int32_t controlId(const JsonReader& in, const nlohmann::json& v, const std::string& place) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s == "IDOK") return 1;
    if (s == "IDCANCEL") return 2;
  }
  if (v.is_number_integer()) {
    // is_number_integer also holds for unsigned values; one too large for int64_t turns negative
    // here and fails the range test.
    int64_t id = v.get<int64_t>();
    if (id >= 0 && id <= 65535) return static_cast<int32_t>(id);
  }
  in.fail(place, "a control identifier (0 to 65535, \"IDOK\" or \"IDCANCEL\")", &v);
}

// A step without "button" answers 1, the same as "ok".
int32_t buttonValue(const JsonReader& in, const nlohmann::json& step, const std::string& place) {
  auto it = step.find("button");
  if (it == step.end()) return 1;
  // The empty first entry makes each name's position its button code, from 1 for ok to 7 for no.
  // The search starts at 1, so an empty string matches nothing; "Yes" is lowered to "yes" and
  // gives 6.
  const char* names[] = {"", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
  if (it->is_string()) {
    std::string s = it->get<std::string>();
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 1; i <= 7; ++i)
      if (s == names[i]) return i;
  }
  if (it->is_number_integer() && it->get<int64_t>() >= 1 && it->get<int64_t>() <= 7)
    return static_cast<int32_t>(it->get<int64_t>());
  in.fail(joinPlace(place, "button"),
          "\"ok\", \"cancel\", \"abort\", \"retry\", \"ignore\", \"yes\" or \"no\"", &*it);
}

// A number is the code itself while a string is looked up, so 7 and "7" differ: the first gives
// code 7, the second 0x37, the digit's key. The numbers 0 and 256 are refused.
int32_t keyCode(const JsonReader& in, const nlohmann::json& step, const std::string& place) {
  auto it = step.find("vk");
  std::string where = joinPlace(place, "vk");
  if (it == step.end())
    in.fail(where, "a key: a VK_ name such as \"RETURN\" or \"F2\", a character, or a code");
  if (it->is_number_integer() && it->get<int64_t>() > 0 && it->get<int64_t>() < 256)
    return static_cast<int32_t>(it->get<int64_t>());
  if (it->is_string()) {
    int32_t vk = virtualKeyFromName(it->get<std::string>());
    if (vk > 0) return vk;
  }
  in.fail(where,
          "a key: a VK_ name such as \"RETURN\" or \"F2\", a character, or a code from 1 to 255",
          &*it);
}

// Each kind of action calls allow before it reads its own members, so a misspelt name is reported
// ahead of a missing or wrong value. Fields that a kind does not use keep the defaults of
// UserAction.
UserAction parseAction(const JsonReader& in, const nlohmann::json& step, const std::string& place) {
  using K = UserAction::Kind;
  UserAction a;
  std::string what = in.string(step, "do", place, "", true, 64);
  auto common = {"frame", "ms", "do"};
  // The timing members and "do" pass for every action; beyond them only the names in extra do. A
  // "key" step with an "x" is therefore refused, not run with the "x" ignored.
  auto allow = [&](std::initializer_list<const char*> extra) {
    std::vector<const char*> keys(common.begin(), common.end());
    keys.insert(keys.end(), extra.begin(), extra.end());
    for (auto it = step.begin(); it != step.end(); ++it) {
      bool known = false;
      for (const char* k : keys)
        if (it.key() == k) known = true;
      if (!known) in.fail(memberPlace(place, it.key()), "no such member for \"" + what + "\"");
    }
  };
  // Serves identifiers, sizes and colour depths as well as coordinates. The bounds passed in must
  // fit int32_t, since the result is cast to it.
  auto coord = [&](const char* key, int64_t lo, int64_t hi) {
    return static_cast<int32_t>(in.integer(step, key, place, lo, hi, 0, true));
  };

  if (what == "key" || what == "keydown" || what == "keyup") {
    allow({"vk", "alt", "ctrl", "shift"});
    a.kind = what == "key" ? K::KeyPress : what == "keydown" ? K::KeyDown : K::KeyUp;
    a.vk = keyCode(in, step, place);
    a.alt = in.boolean(step, "alt", place, false);
    a.ctrl = in.boolean(step, "ctrl", place, false);
    a.shift = in.boolean(step, "shift", place, false);
  } else if (what == "command" || what == "menu") {
    allow({"id"});
    a.kind = what == "command" ? K::Command : K::Menu;
    a.id = coord("id", 0, 65535);
  } else if (what == "rightclick") {
    allow({"x", "y"});
    a.kind = K::RightClick;
    a.x = coord("x", -32768, 32767);
    a.y = coord("y", -32768, 32767);
  } else if (what == "mousemove") {
    allow({"x", "y"});
    a.kind = K::MouseMove;
    a.x = coord("x", -32768, 32767);
    a.y = coord("y", -32768, 32767);
  } else if (what == "size") {
    allow({"w", "h"});
    a.kind = K::Size;
    // A window size may be 0 in either direction, whereas the desktop mode below starts at 1.
    a.w = coord("w", 0, 16384);
    a.h = coord("h", 0, 16384);
  } else if (what == "move") {
    allow({"x", "y"});
    a.kind = K::Move;
    a.x = coord("x", -32768, 32767);
    a.y = coord("y", -32768, 32767);
  } else if (what == "desktop-mode") {
    allow({"w", "h", "bpp"});
    a.kind = K::DesktopMode;
    a.w = coord("w", 1, 16384);
    a.h = coord("h", 1, 16384);
    a.bpp = coord("bpp", 8, 32);
    // The range given to coord still lets depths such as 12 through; they are refused here.
    if (a.bpp != 8 && a.bpp != 16 && a.bpp != 24 && a.bpp != 32)
      in.fail(joinPlace(place, "bpp"), "8, 16, 24 or 32", &step["bpp"]);
  } else if (what == "messagebox") {
    allow({"button"});
    a.kind = K::MessageBoxAnswer;
    a.button = buttonValue(in, step, place);
  } else if (what == "dialog") {
    allow({"ops"});
    a.kind = K::Dialog;
    auto ops = step.find("ops");
    std::string opsPlace = joinPlace(place, "ops");
    // The type tests rely on the order of this condition: a missing "ops" is the end iterator,
    // which must not be dereferenced, and so the message gets nullptr for it.
    if (ops == step.end() || !ops->is_array() || ops->empty())
      in.fail(opsPlace, "a non-empty list of {\"select\": ID, \"index\": I} and {\"click\": ID}",
              ops == step.end() ? nullptr : &*ops);
    for (size_t i = 0; i < ops->size(); ++i) {
      const auto& op = (*ops)[i];
      std::string opPlace = indexPlace(opsPlace, i);
      if (!op.is_object())
        in.fail(opPlace, "{\"select\": ID, \"index\": I} or {\"click\": ID}", &op);
      DialogOp d;
      // "select" is tested first, so an operation with both "select" and "click" comes here and
      // onlyKeys refuses the extra "click".
      if (op.contains("select")) {
        in.onlyKeys(op, opPlace, {"select", "index"});
        d.kind = DialogOp::Kind::Select;
        d.control = controlId(in, op["select"], joinPlace(opPlace, "select"));
        d.index = static_cast<int32_t>(in.integer(op, "index", opPlace, 0, 65535, 0, true));
      } else if (op.contains("click")) {
        in.onlyKeys(op, opPlace, {"click"});
        d.kind = DialogOp::Kind::Click;
        d.control = controlId(in, op["click"], joinPlace(opPlace, "click"));
      } else {
        in.fail(opPlace, "{\"select\": ID, \"index\": I} or {\"click\": ID}", &op);
      }
      a.ops.push_back(d);
    }
  } else if (what == "fault") {
    allow({"call", "hr", "match", "after", "count"});
    a.kind = K::Fault;
    a.fault.call = in.string(step, "call", place, "", true, 128);
    if (a.fault.call.empty()) in.fail(joinPlace(place, "call"), "the name of a platform call");
    auto hr = step.find("hr");
    std::string hrPlace = joinPlace(place, "hr");
    if (hr == step.end()) in.fail(hrPlace, "an HRESULT: a name such as \"E_FAIL\" or a number");
    int32_t code = 0;
    if (hr->is_string()) {
      if (!hresultFromName(hr->get<std::string>(), &code))
        in.fail(hrPlace, "a known HRESULT name such as \"E_FAIL\" or \"DDERR_OUTOFVIDEOMEMORY\"",
                &*hr);
    } else if (hr->is_number_unsigned() && hr->get<uint64_t>() <= 0xFFFFFFFFull) {
      // A failure code may be written unsigned or negative with the same result: 2147500037
      // (0x80004005) becomes -2147467259, which the next branch would take as it stands.
      code = static_cast<int32_t>(static_cast<uint32_t>(hr->get<uint64_t>()));
    } else if (hr->is_number_integer() && !hr->is_number_unsigned() &&
               hr->get<int64_t>() >= INT32_MIN) {
      code = static_cast<int32_t>(hr->get<int64_t>());
    } else {
      in.fail(hrPlace, "an HRESULT: a name such as \"E_FAIL\" or a number", &*hr);
    }
    // Success codes are refused however they were given: 0 and 2147483647 both stop here, while
    // 2147483648 has already become negative and passes.
    if (code >= 0) in.fail(hrPlace, "a failure code (negative as an HRESULT)", &*hr);
    a.fault.hr = code;
    a.fault.match = in.string(step, "match", place, "", false, 255);
    a.fault.after = static_cast<uint32_t>(in.integer(step, "after", place, 0, 1000000000, 0));
    a.fault.count = static_cast<uint32_t>(in.integer(step, "count", place, 0, 1000000000, 1));
  } else {
    using Simple = std::pair<const char*, K>;
    // Actions without members of their own, hence the empty allow below. A new one needs an entry
    // here and its name in the message that lists the choices.
    static const Simple simple[] = {{"minimize", K::Minimize},
                                    {"restore", K::Restore},
                                    {"close", K::Close},
                                    {"suspend", K::Suspend},
                                    {"resume", K::Resume},
                                    {"lose-exclusive", K::LoseExclusive},
                                    {"regain-exclusive", K::RegainExclusive}};
    bool found = false;
    for (const auto& s : simple) {
      if (what == s.first) {
        allow({});
        a.kind = s.second;
        found = true;
      }
    }
    if (!found)
      in.fail(
          joinPlace(place, "do"),
          "one of key, keydown, keyup, command, menu, rightclick, mousemove, size, move, minimize, "
          "restore, close, suspend, resume, lose-exclusive, regain-exclusive, desktop-mode, "
          "messagebox, "
          "dialog, fault",
          &step["do"]);
  }
  return a;
}

}  // namespace

// Gives -1 for an unknown name. A single letter yields its upper-case character code and a digit
// its own, so "a" gives 0x41 and "7" gives 0x37; other single characters except the space are
// refused.
int32_t virtualKeyFromName(const std::string& raw) {
  std::string name = raw;
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) return std::toupper(c);
    if (std::isdigit(c)) return c;
    if (c == ' ') return 0x20;
    return -1;
  }
  for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "vk_a" has become "VK_A" and is cut to "A", which goes through the single-character rules once
  // more; that call returns without recursing again. "VK_" alone leaves an empty name, which
  // matches no key.
  if (name.rfind("VK_", 0) == 0) name = name.substr(3);
  if (name.size() == 1) return virtualKeyFromName(name);
  for (const auto& k : kKeys)
    if (name == k.name) return k.vk;
  return -1;
}

Script Script::fromFile(const std::string& path) {
  // The path is also the source name that the reader is built with.
  return fromJsonText(readWholeFile(path, 4u << 20), path);
}

// Steps keep the order of the list and are not sorted by time; index is the position counted from
// 0. An empty list is accepted and gives a script without steps.
Script Script::fromJsonText(const std::string& text, const std::string& source) {
  JsonReader in(source);
  nlohmann::json root = in.parse(text);
  if (!root.is_object()) in.fail("", "an object with \"steps\"", &root);
  in.onlyKeys(root, "", {"steps"});
  auto steps = root.find("steps");
  if (steps == root.end() || !steps->is_array())
    in.fail("steps", "a list of steps", steps == root.end() ? nullptr : &*steps);
  // Tested before the reserve below, so that an oversized list claims no memory for its steps.
  if (steps->size() > 1000000) in.fail("steps", "at most 1000000 steps");
  Script script;
  script.steps.reserve(steps->size());
  for (size_t i = 0; i < steps->size(); ++i) {
    const auto& s = (*steps)[i];
    std::string place = indexPlace("steps", i);
    if (!s.is_object()) in.fail(place, "an object with \"frame\" or \"ms\" and \"do\"", &s);
    ScriptStep step;
    step.index = i;
    bool hasFrame = s.contains("frame"), hasMs = s.contains("ms");
    // Equal flags mean that both members are present or neither is; either way the step has no
    // single moment.
    if (hasFrame == hasMs) in.fail(place, "exactly one of \"frame\" and \"ms\"");
    if (hasFrame) {
      step.when = ScriptStep::When::Frame;
      step.at = static_cast<uint64_t>(in.integer(s, "frame", place, 0, 100000000, 0, true));
    } else {
      step.when = ScriptStep::When::Ms;
      // The limit is 2^40 = 1099511627776 milliseconds, more than 32 bits hold, so the value must
      // stay 64 bits wide.
      step.at = static_cast<uint64_t>(in.integer(s, "ms", place, 0, int64_t(1) << 40, 0, true));
    }
    step.action = parseAction(in, s, place);
    script.steps.push_back(std::move(step));
  }
  return script;
}

}  // namespace kestrova::headless
