/*
 * Turns the JSON text of a script into a list of steps, each a time (a frame number or
 * milliseconds) with the user action due then. fromJsonText checks the outer shape and each step's
 * time; parseAction then looks up the "do" name, refuses members foreign to that kind and reads
 * the ones it takes. A place string is passed down beside the JSON values so that a message can
 * name the exact member. The first mistake ends the reading: the functions here rely on
 * JsonReader::fail not returning. Steps stay in the order of the file and are not sorted by time.
 */
#include "script.h"

#include <cctype>
#include <cstring>

#include "../../machine/fault_calls.h"
#include "../../machine/json_reader.h"

namespace kestrova {

namespace {

// Screen points as window messages carry them: signed 16-bit coordinates.
constexpr int64_t kCoordMin = INT16_MIN;
constexpr int64_t kCoordMax = INT16_MAX;
// The largest width or height a step may ask of a window or the desktop.
constexpr int64_t kMaxSide = 16384;

struct NamedKey {
  const char* name;
  int32_t vk;
};
// Names are in upper case and without the VK_ prefix, the form virtualKeyFromName brings its input
// to before searching. Two names may share a code, as RETURN and ENTER do.
constexpr NamedKey kKeys[] = {
    {"BACK", 0x08},    {"TAB", 0x09},    {"RETURN", 0x0D}, {"ENTER", 0x0D}, {"SHIFT", 0x10},
    {"CONTROL", 0x11}, {"MENU", 0x12},   {"ALT", 0x12},    {"PAUSE", 0x13}, {"ESCAPE", 0x1B},
    {"ESC", 0x1B},     {"SPACE", 0x20},  {"PRIOR", 0x21},  {"NEXT", 0x22},  {"END", 0x23},
    {"HOME", 0x24},    {"LEFT", 0x25},   {"UP", 0x26},     {"RIGHT", 0x27}, {"DOWN", 0x28},
    {"INSERT", 0x2D},  {"DELETE", 0x2E}, {"F1", 0x70},     {"F2", 0x71},    {"F3", 0x72},
    {"F4", 0x73},      {"F5", 0x74},     {"F6", 0x75},     {"F7", 0x76},    {"F8", 0x77},
    {"F9", 0x78},      {"F10", 0x79},    {"F11", 0x7A},    {"F12", 0x7B},
};

// The two names are matched exactly, case included. Any other string, and a number out of range,
// falls through to the failure at the end.
int32_t controlId(const JsonReader& in, const nlohmann::json& v, const std::string& place) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s == "IDOK") return 1;
    if (s == "IDCANCEL") return 2;
  }
  if (v.is_number_integer()) {
    int64_t id = v.get<int64_t>();
    if (id >= 0 && id <= 65535) return static_cast<int32_t>(id);
  }
  in.fail(place, "a control identifier (0 to 65535, \"IDOK\" or \"IDCANCEL\")", &v);
}

int32_t buttonValue(const JsonReader& in, const nlohmann::json& step, const std::string& place) {
  auto it = step.find("button");
  // A step without a button answers as "ok" does.
  if (it == step.end()) return 1;
  // The position in this array is the value returned, so the order matters: "Retry" is lowered to
  // "retry" and gives 4. Entry 0 only fills the place that the search skips.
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

// A JSON number is a key code, while a string is a name or a character: 5 means code 5, but "5"
// means the digit key, code 0x35.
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

// A required whole number of a step within [lo, hi].
int32_t required(const JsonReader& in, const nlohmann::json& step, const std::string& place,
                 const char* key, int64_t lo, int64_t hi) {
  // The result is narrowed without a further check, so callers must pass bounds that fit in
  // int32_t.
  return static_cast<int32_t>(in.integer(step, key, place, lo, hi, 0, true));
}

// Refuses a member that a step of this kind does not take.
void allowMembers(const JsonReader& in, const nlohmann::json& step, const std::string& place,
                  const UserActionKindInfo& info) {
  for (auto it = step.begin(); it != step.end(); ++it) {
    // These three belong to the step itself and are accepted with any kind. The remaining names
    // must appear in info.members, where an entry may be null.
    bool known = it.key() == "frame" || it.key() == "ms" || it.key() == "do";
    for (const char* k : info.members)
      if (k && it.key() == k) known = true;
    if (!known)
      in.fail(memberPlace(place, it.key()),
              std::string("no such member for \"") + info.name + "\"");
  }
}

// "one of key, keydown, ...": the kinds a script may name.
std::string scriptedKinds() {
  std::string names = "one of ";
  bool first = true;
  for (const auto& k : userActionKinds()) {
    // parseAction refuses the kinds skipped here, so the message offers only names that a script
    // can use.
    if (!k.scripted) continue;
    if (!first) names += ", ";
    names += k.name;
    first = false;
  }
  return names;
}

void readDialogOps(const JsonReader& in, const nlohmann::json& step, const std::string& place,
                   UserAction& a) {
  auto ops = step.find("ops");
  std::string opsPlace = joinPlace(place, "ops");
  // An empty list is refused like a missing one. A null value is passed when the member is absent,
  // since there is nothing to quote.
  if (ops == step.end() || !ops->is_array() || ops->empty())
    in.fail(opsPlace, "a non-empty list of {\"select\": ID, \"index\": I} and {\"click\": ID}",
            ops == step.end() ? nullptr : &*ops);
  for (size_t i = 0; i < ops->size(); ++i) {
    const auto& op = (*ops)[i];
    std::string opPlace = indexPlace(opsPlace, i);
    if (!op.is_object()) in.fail(opPlace, "{\"select\": ID, \"index\": I} or {\"click\": ID}", &op);
    DialogOp d;
    // "select" is tested first, so an operation that also holds "click" is refused by the key
    // check and not read as one of the two.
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
}

// Accepts an HRESULT by name, as an unsigned 32-bit number or as a negative number, and brings all
// three to the same signed code.
int32_t faultCode(const JsonReader& in, const nlohmann::json& step, const std::string& place) {
  auto hr = step.find("hr");
  std::string hrPlace = joinPlace(place, "hr");
  if (hr == step.end()) in.fail(hrPlace, "an HRESULT: a name such as \"E_FAIL\" or a number");
  int32_t code = 0;
  if (hr->is_string()) {
    if (!hresultFromName(hr->get<std::string>(), &code))
      in.fail(hrPlace, "a known HRESULT name such as \"E_FAIL\" or \"DDERR_OUTOFVIDEOMEMORY\"",
              &*hr);
  } else if (hr->is_number_unsigned() && hr->get<uint64_t>() <= 0xFFFFFFFFull) {
    // Going through uint32_t keeps the bit pattern: 2147500037 becomes 0x80004005, the same code
    // as -2147467259.
    code = static_cast<int32_t>(static_cast<uint32_t>(hr->get<uint64_t>()));
  } else if (hr->is_number_integer() && !hr->is_number_unsigned() &&
             hr->get<int64_t>() >= INT32_MIN) {
    // The JSON library counts unsigned numbers as integers too, hence the exclusion in the
    // condition; without it a number above 0xFFFFFFFF would get here and lose its upper bits.
    code = static_cast<int32_t>(hr->get<int64_t>());
  } else {
    in.fail(hrPlace, "an HRESULT: a name such as \"E_FAIL\" or a number", &*hr);
  }
  // The top bit of an HRESULT marks failure, so 0 and other success codes are turned away
  // whichever way they were written.
  if (code >= 0) in.fail(hrPlace, "a failure code (negative as an HRESULT)", &*hr);
  return code;
}

void readFault(const JsonReader& in, const nlohmann::json& step, const std::string& place,
               UserAction& a) {
  a.fault.call = in.string(step, "call", place, "", true, 128);
  if (!isFaultCall(a.fault.call)) {
    // Named exactly as the platform has it: a rule for a call that does not exist never fires,
    // and the script would pass testing nothing.
    std::string expected =
        "the name of a platform call that can fail, such as "
        "\"IDirectDraw7::CreateSurface\"";
    std::vector<std::string_view> near = nearestFaultCalls(a.fault.call);
    // The general example serves when no similar name is found; otherwise the message lists the
    // near ones, quoted and separated by commas.
    if (!near.empty()) {
      expected = "the name of a platform call that can fail (the nearest: ";
      for (size_t i = 0; i < near.size(); ++i)
        expected += (i ? ", \"" : "\"") + std::string(near[i]) + "\"";
      expected += ")";
    }
    in.fail(joinPlace(place, "call"), expected, &step["call"]);
  }
  a.fault.hr = faultCode(in, step, place);
  a.fault.match = in.string(step, "match", place, "", false, 255);
  // Both counts are optional, 0 for this one and 1 for the next when left out, and their upper
  // limit fits in uint32_t.
  a.fault.after = static_cast<uint32_t>(in.integer(step, "after", place, 0, 1000000000, 0));
  a.fault.count = static_cast<uint32_t>(in.integer(step, "count", place, 0, 1000000000, 1));
}

// The kind has to be settled first, because it decides which members are allowed and how they are
// read.
UserAction parseAction(const JsonReader& in, const nlohmann::json& step, const std::string& place) {
  using K = UserAction::Kind;
  std::string what = in.string(step, "do", place, "", true, 64);
  const UserActionKindInfo* info = userActionKindNamed(what);
  if (!info || !info->scripted) in.fail(joinPlace(place, "do"), scriptedKinds(), &step["do"]);
  // Done before any member is read, so that a misspelt optional one such as "shfit" is reported
  // instead of quietly leaving its default in force.
  allowMembers(in, step, place, *info);
  UserAction a;
  a.kind = info->kind;
  switch (a.kind) {
    case K::KeyPress:
    case K::KeyDown:
    case K::KeyUp:
      a.vk = keyCode(in, step, place);
      a.alt = in.boolean(step, "alt", place, false);
      a.ctrl = in.boolean(step, "ctrl", place, false);
      a.shift = in.boolean(step, "shift", place, false);
      break;
    case K::Command:
    case K::Menu:
      a.id = required(in, step, place, "id", 0, 65535);
      break;
    case K::RightClick:
    case K::MouseMove:
    case K::Move:
      a.x = required(in, step, place, "x", kCoordMin, kCoordMax);
      a.y = required(in, step, place, "y", kCoordMin, kCoordMax);
      break;
    // A window may be sized down to 0, whereas a desktop mode below needs at least 1 each way.
    case K::Size:
      a.w = required(in, step, place, "w", 0, kMaxSide);
      a.h = required(in, step, place, "h", 0, kMaxSide);
      break;
    case K::DesktopMode:
      a.w = required(in, step, place, "w", 1, kMaxSide);
      a.h = required(in, step, place, "h", 1, kMaxSide);
      a.bpp = required(in, step, place, "bpp", 8, 32);
      // The range alone would let a depth such as 12 through.
      if (a.bpp != 8 && a.bpp != 16 && a.bpp != 24 && a.bpp != 32)
        in.fail(joinPlace(place, "bpp"), "8, 16, 24 or 32", &step["bpp"]);
      break;
    case K::MessageBoxAnswer:
      a.button = buttonValue(in, step, place);
      break;
    case K::Dialog:
      readDialogOps(in, step, place, a);
      break;
    case K::Fault:
      readFault(in, step, place, a);
      break;
    default:  // the kinds without members
      break;
  }
  return a;
}

}  // namespace

// Takes a single character or a key name in either case, with or without "VK_", and returns -1
// when nothing matches, which keyCode turns into a failure. For example, "vk_a" becomes "VK_A",
// then "A", then 0x41.
int32_t virtualKeyFromName(const std::string& raw) {
  std::string name = raw;
  if (name.size() == 1) {
    // The character functions are undefined for negative values, which a plain char above 0x7F can
    // be.
    unsigned char c = static_cast<unsigned char>(name[0]);
    // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so no table
    // entries are needed for them.
    if (std::isalpha(c)) return std::toupper(c);
    if (std::isdigit(c)) return c;
    if (c == ' ') return 0x20;
    return -1;
  }
  for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.rfind("VK_", 0) == 0) name = name.substr(3);
  // Removing the prefix can leave one character. The call goes only one level deep, as a
  // one-character name returns near the top.
  if (name.size() == 1) return virtualKeyFromName(name);
  for (const auto& k : kKeys)
    if (name == k.name) return k.vk;
  return -1;
}

// The path also serves as the source name for the reader. The size limit applies here only; text
// handed straight to fromJsonText is not measured.
Script Script::fromFile(const std::string& path) {
  return fromJsonText(readWholeFile(path, kMaxScriptBytes), path);
}

Script Script::fromJsonText(const std::string& text, const std::string& source) {
  JsonReader in(source);
  nlohmann::json root = in.parse(text);
  if (!root.is_object()) in.fail("", "an object with \"steps\"", &root);
  in.onlyKeys(root, "", {"steps"});
  auto steps = root.find("steps");
  if (steps == root.end() || !steps->is_array())
    in.fail("steps", "a list of steps", steps == root.end() ? nullptr : &*steps);
  // Checked before space is reserved and any step is read, so an oversized list costs no further
  // work.
  if (steps->size() > kMaxScriptSteps)
    in.fail("steps", "at most " + std::to_string(kMaxScriptSteps) + " steps");
  Script script;
  script.steps.reserve(steps->size());
  for (size_t i = 0; i < steps->size(); ++i) {
    const auto& s = (*steps)[i];
    std::string place = indexPlace("steps", i);
    if (!s.is_object()) in.fail(place, "an object with \"frame\" or \"ms\" and \"do\"", &s);
    ScriptStep step;
    // The step's position in the file's list, counted from 0.
    step.index = i;
    bool hasFrame = s.contains("frame"), hasMs = s.contains("ms");
    // Equal flags mean that both times are present or neither is.
    if (hasFrame == hasMs) in.fail(place, "exactly one of \"frame\" and \"ms\"");
    if (hasFrame) {
      step.when = ScriptStep::When::Frame;
      step.at = static_cast<uint64_t>(in.integer(s, "frame", place, 0, 100000000, 0, true));
    } else {
      step.when = ScriptStep::When::Ms;
      // The limit is 2 to the 40th milliseconds, about 34 years. The 1 is widened before the shift
      // because shifting a 32-bit int by 40 is undefined.
      step.at = static_cast<uint64_t>(in.integer(s, "ms", place, 0, int64_t(1) << 40, 0, true));
    }
    step.action = parseAction(in, s, place);
    script.steps.push_back(std::move(step));
  }
  return script;
}

}  // namespace kestrova
