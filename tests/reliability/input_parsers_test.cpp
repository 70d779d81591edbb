// Bad input to the two readers of the platform's own files: machine profiles and headless scripts.
//
// Every case hands a parser text that is wrong in one way (wrong type, missing member, number out
// of range or too big for any integer, broken or non-UTF-8 text, binary garbage, deep nesting, a
// member given twice, a member name unfit to print) and expects the parser's own error, whose
// text starts with the file's name and names the place. Any other exception, or a crash, fails
// the case (each case runs in its own process).
// Files too large to be read are covered through fromFile.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/host/common/script.h"
#include "platform/machine/json_reader.h"
#include "platform/machine/profile.h"

namespace {

using kestrova::InputError;
using kestrova::Profile;
using kestrova::ProfileError;
using kestrova::Script;

// Selects the parser a case goes to and, with it, the error type the test accepts and the file
// name the message must start with. Being a scoped enum, its Profile and Script don't clash with
// the classes of the same names brought in above.
enum class Reader { Profile, Script };

// One row of the table: how to build the bad text, who reads it, and what the refusal must say. A
// row passes only if the parser throws, so text that the parser would accept doesn't belong here.
struct BadInput {
  // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
  // but letters, digits and underscores, as GoogleTest requires.
  const char* name;
  Reader reader;
  // A function rather than a string, so that the large inputs (hundreds of kilobytes of brackets,
  // for instance) are built when their case runs and not for the whole table at start-up.
  std::function<std::string()> text;
  // What the message must hold after "<file>": the place and what was expected, or the
  // line:column of a syntax error.
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BadInput. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

// Balanced brackets, so nested(2) is "[[]]". The text is valid JSON at whatever depth, which means
// the refusal has to come from the check of the value's type and not from a syntax error.
std::string nested(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// Seeded, so the same bytes every run.
std::string garbage(size_t size, uint32_t seed) {
  // The standard fixes the output sequence of mt19937 for a given seed, so the bytes are also the
  // same with a different standard library. A distribution object would not give that guarantee.
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
  // Pins the error to 1:1, which both garbage cases expect. The write also means that size must be
  // at least 1.
  s[0] = '\x01';  // not a JSON start, whatever the seed gives
  return s;
}

// Wraps the text as drivers[0].modes[0]. The part before it is 24 characters long, so the mode
// starts at column 25, and the columns in the expected messages count from there. A
// comma-separated run of modes works too, as in ProfileTooManyModes. Changing the spacing here
// shifts those columns.
std::string profileWithMode(const std::string& mode) {
  return R"({"drivers": [{"modes": [)" + mode + "]}]}";
}
// Wraps the text as drivers[0].devices[0]. The mode list is left empty on purpose: the cases built
// on this expect the complaint to be about the device, so nothing before it may be wrong.
std::string profileWithDevice(const std::string& device) {
  return R"({"drivers": [{"modes": [], "devices": [)" + device + "]}]}";
}
// Wraps the text as steps[0], or as steps[0], steps[1] and so on when it holds several objects
// separated by commas. The part before it is 11 characters long, so the step starts at column 12;
// in ScriptNonUtf8Name the first bad byte is the 23rd of the step and is therefore expected at
// 1:34.
std::string scriptWithStep(const std::string& step) {
  return R"({"steps": [)" + step + "]}";
}
// Joins n copies with commas and none at the end: repeated("x", 3) gives "x,x,x" and n = 0 gives
// an empty string. The callers use it to go one past a limit, 17 drivers where 16 are allowed and
// 513 modes where 512 are.
std::string repeated(const std::string& item, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + item;
  return s;
}

// Deep enough to exhaust the stack of anything that walks a value recursively, small enough
// (200 KB) to pass every size limit.
constexpr size_t kDeep = 100000;

const BadInput kCases[] = {
    // Text that is not JSON at all.
    {"ProfileEmpty", Reader::Profile, [] { return std::string(); }, ":1:1: not valid JSON"},
    {"ProfileBlank", Reader::Profile, [] { return std::string("  \n\t\n "); },
     ":3:2: not valid JSON"},
    {"ProfileBinaryGarbage", Reader::Profile, [] { return garbage(4096, 7); },
     ":1:1: not valid JSON"},
    {"ProfileNulInside", Reader::Profile, [] { return std::string("{\"drivers\": \0[]}", 16); },
     ":1:13: not valid JSON"},
    {"ProfileNonUtf8String", Reader::Profile,
     [] {
       // The two bytes sit in an ordinary literal between two raw ones because raw literals don't
       // process \x escapes. 0xC0 0xAF is an overlong encoding of "/", which UTF-8 forbids, so a
       // decoder that merely combines the bits would let it through.
       return profileWithDevice(R"({"name": "HAL )"
                                "\xC0\xAF"
                                R"(", "guid": "hal"})");
     },
     ":1:"},
    {"ProfileTrailingText", Reader::Profile, [] { return std::string(R"({"drivers": []} x)"); },
     ":1:17: not valid JSON"},
    {"ProfileTruncated", Reader::Profile, [] { return std::string(R"({"drivers": [{"modes": [)"); },
     ":1:25: not valid JSON"},
    // Wrong shapes and types.
    {"ProfileTopLevelList", Reader::Profile, [] { return std::string("[]"); },
     ": top level: expected an object with \"drivers\", got []"},
    {"ProfileDriversMissing", Reader::Profile, [] { return std::string("{}"); },
     ": drivers: expected a list of display drivers"},
    {"ProfileDriversString", Reader::Profile, [] { return std::string(R"({"drivers": "x"})"); },
     ": drivers: expected a non-empty list of display drivers, got \"x\""},
    {"ProfileDriverNumber", Reader::Profile, [] { return std::string(R"({"drivers": [3]})"); },
     ": drivers[0]: expected an object, got 3"},
    {"ProfileDesktopList", Reader::Profile,
     [] { return std::string(R"({"desktop": [], "drivers": [{"modes": []}]})"); },
     ": desktop: expected an object, got []"},
    {"ProfileModesObject", Reader::Profile,
     [] { return std::string(R"({"drivers": [{"modes": {}}]})"); },
     ": drivers[0].modes: expected a list of display modes, got {}"},
    {"ProfileStereoString", Reader::Profile,
     [] { return profileWithMode(R"({"width": 640, "height": 480, "bpp": 16, "stereo": "yes"})"); },
     ": drivers[0].modes[0].stereo: expected true or false, got \"yes\""},
    {"ProfileCanRenderWindowedNull", Reader::Profile,
     [] { return std::string(R"({"drivers": [{"modes": [], "canRenderWindowed": null}]})"); },
     ": drivers[0].canRenderWindowed: expected true or false, got null"},
    {"ProfileDeviceNameMissing", Reader::Profile,
     [] { return profileWithDevice(R"({"guid": "hal", "renderDepths": [16]})"); },
     ": drivers[0].devices[0].name: expected a string"},
    {"ProfileDeviceNameTooLong", Reader::Profile,
     [] {
       // 300 bytes against a limit of 255. The other members are well formed, so the length of the
       // name is the one thing to complain about.
       return profileWithDevice(R"({"name": ")" + std::string(300, 'n') +
                                R"(", "guid": "hal", "renderDepths": [16]})");
     },
     ": drivers[0].devices[0].name: expected a string of at most 255 bytes"},
    {"ProfileRenderDepthString", Reader::Profile,
     [] {
       // The first depth is good and the second is the right number in the wrong type, so the
       // message must carry index 1 and show the quotes around 32.
       return profileWithDevice(R"({"name": "X", "guid": "hal", "renderDepths": [16, "32"]})");
     },
     ": drivers[0].devices[0].renderDepths[1]: expected 16, 24 or 32, got \"32\""},
    {"ProfileZbufferFormatsNumber", Reader::Profile,
     [] {
       // 16 would be a fine element of the list; what is wrong is that it stands there without a
       // list around it.
       return profileWithDevice(
           R"({"name": "X", "guid": "hal", "renderDepths": [16], "zbufferFormats": 16})");
     },
     ": drivers[0].devices[0].zbufferFormats: expected a list of z-buffer depths (16, 24, 32), got "
     "16"},
    {"ProfileSecondaryGuidMalformed", Reader::Profile,
     [] { return std::string(R"({"drivers": [{"modes": []}, {"modes": [], "guid": "{1234}"}]})"); },
     ": drivers[1].guid: expected a non-zero GUID"},
    // Numbers out of range, of the wrong kind, or beyond any integer.
    {"ProfileWidthTooLarge", Reader::Profile,
     [] { return profileWithMode(R"({"width": 16385, "height": 480, "bpp": 16})"); },
     ": drivers[0].modes[0].width: expected an integer from 1 to 16384, got 16385"},
    {"ProfileWidthNegative", Reader::Profile,
     [] { return profileWithMode(R"({"width": -640, "height": 480, "bpp": 16})"); },
     ": drivers[0].modes[0].width: expected an integer from 1 to 16384, got -640"},
    {"ProfileWidthFraction", Reader::Profile,
     [] { return profileWithMode(R"({"width": 640.5, "height": 480, "bpp": 16})"); },
     ": drivers[0].modes[0].width: expected an integer from 1 to 16384, got 640.5"},
    {"ProfileHeightBeyond64Bits", Reader::Profile,
     [] { return profileWithMode(R"({"width": 640, "height": 18446744073709551616, "bpp": 16})"); },
     ": drivers[0].modes[0].height: expected an integer from 1 to 16384"},
    {"ProfileHeightMaxUnsigned64", Reader::Profile,
     [] { return profileWithMode(R"({"width": 640, "height": 18446744073709551615, "bpp": 16})"); },
     ": drivers[0].modes[0].height: expected an integer from 1 to 16384"},
    {"ProfileRefreshTooHigh", Reader::Profile,
     [] { return profileWithMode(R"({"width": 640, "height": 480, "bpp": 16, "refresh": 1001})"); },
     ": drivers[0].modes[0].refresh: expected an integer from 0 to 1000, got 1001"},
    {"ProfileVideoMemoryNegative", Reader::Profile,
     [] { return std::string(R"({"drivers": [{"modes": [], "videoMemory": -1}]})"); },
     ": drivers[0].videoMemory: expected an integer from 0 to 1099511627776, got -1"},
    {"ProfileNumberOverflowsDouble", Reader::Profile,
     [] { return profileWithMode(R"({"width": 1e400, "height": 480, "bpp": 16})"); }, ":1:"},
    {"ProfileTooManyDrivers", Reader::Profile,
     [] { return R"({"drivers": [)" + repeated(R"({"modes": []})", 17) + "]}"; },
     ": drivers: expected at most 16 drivers"},
    {"ProfileTooManyModes", Reader::Profile,
     [] { return profileWithMode(repeated(R"({"width": 640, "height": 480, "bpp": 16})", 513)); },
     ": drivers[0].modes: expected at most 512 modes"},
    // Deep nesting where a value is expected, and as the whole file.
    {"ProfileDeepNestingAsDevice", Reader::Profile,
     [] { return R"({"drivers": [{"modes": [], "devices": [)" + nested(kDeep) + "]}]}"; },
     ": drivers[0].devices[0]: expected an object"},
    {"ProfileDeepNestingTopLevel", Reader::Profile, [] { return nested(kDeep); },
     ": top level: expected an object with \"drivers\""},

    {"ScriptEmpty", Reader::Script, [] { return std::string(); }, ":1:1: not valid JSON"},
    {"ScriptBinaryGarbage", Reader::Script, [] { return garbage(65536, 11); },
     ":1:1: not valid JSON"},
    {"ScriptNonUtf8Name", Reader::Script,
     [] { return scriptWithStep("{\"frame\": 1, \"do\": \"cl\xFF\xFEse\"}"); },
     ":1:34: not valid JSON"},
    {"ScriptLoneSurrogateEscape", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "key", "vk": "\uD800"})"); }, ":1:"},
    {"ScriptTopLevelString", Reader::Script, [] { return std::string("\"steps\""); },
     ": top level: expected an object with \"steps\", got \"steps\""},
    {"ScriptStepsObject", Reader::Script, [] { return std::string(R"({"steps": {}})"); },
     ": steps: expected a list of steps, got {}"},
    {"ScriptStepNull", Reader::Script, [] { return scriptWithStep("null"); },
     ": steps[0]: expected an object with \"frame\" or \"ms\" and \"do\", got null"},
    {"ScriptDoMissing", Reader::Script, [] { return scriptWithStep(R"({"frame": 1})"); },
     ": steps[0].do: expected a string"},
    {"ScriptDoNumber", Reader::Script, [] { return scriptWithStep(R"({"frame": 1, "do": 7})"); },
     ": steps[0].do: expected a string, got 7"},
    {"ScriptSecondStepBad", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "close"}, {"frame": 2, "do": "fly"})"); },
     ": steps[1].do: expected one of key,"},
    {"ScriptAltString", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "key", "vk": "F2", "alt": "true"})"); },
     ": steps[0].alt: expected true or false, got \"true\""},
    {"ScriptKeyCodeZero", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "key", "vk": 0})"); },
     ": steps[0].vk: expected a key"},
    {"ScriptKeyCode256", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "key", "vk": 256})"); },
     ": steps[0].vk: expected a key"},
    {"ScriptKeyEmptyName", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "key", "vk": ""})"); },
     ": steps[0].vk: expected a key"},
    {"ScriptFrameTooLarge", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 100000001, "do": "close"})"); },
     ": steps[0].frame: expected an integer from 0 to 100000000, got 100000001"},
    {"ScriptMsNegative", Reader::Script,
     [] { return scriptWithStep(R"({"ms": -1, "do": "close"})"); },
     ": steps[0].ms: expected an integer from 0 to 1099511627776, got -1"},
    {"ScriptFrameExponent", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1e3, "do": "close"})"); },
     ": steps[0].frame: expected an integer from 0 to 100000000"},
    {"ScriptNumberOverflowsDouble", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1e999, "do": "close"})"); }, ":1:"},
    {"ScriptCommandIdTooLarge", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "command", "id": 65536})"); },
     ": steps[0].id: expected an integer from 0 to 65535, got 65536"},
    {"ScriptSizeWidthNegative", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "size", "w": -1, "h": 200})"); },
     ": steps[0].w: expected an integer from 0 to 16384, got -1"},
    {"ScriptDesktopDepth12", Reader::Script,
     [] {
       // 12 lies between two accepted depths, so a check of the range alone, 8 to 32, would miss
       // it.
       return scriptWithStep(
           R"({"frame": 1, "do": "desktop-mode", "w": 640, "h": 480, "bpp": 12})");
     },
     ": steps[0].bpp: expected 8, 16, 24 or 32, got 12"},
    {"ScriptMessageBoxButton8", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "messagebox", "button": 8})"); },
     ": steps[0].button: expected \"ok\""},
    {"ScriptDialogOpsEmpty", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "dialog", "ops": []})"); },
     ": steps[0].ops: expected a non-empty list"},
    {"ScriptDialogSelectWithoutIndex", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "dialog", "ops": [{"select": 1000}]})"); },
     ": steps[0].ops[0].index: expected an integer from 0 to 65535"},
    {"ScriptDialogClickNegative", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "dialog", "ops": [{"click": -2}]})"); },
     ": steps[0].ops[0].click: expected a control identifier"},
    {"ScriptFaultHrMissing", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 0, "do": "fault", "call": "DirectDrawCreateEx"})"); },
     ": steps[0].hr: expected an HRESULT"},
    {"ScriptFaultHrSuccess", Reader::Script,
     [] {
       // An HRESULT signals failure by its top bit. 1 has that bit clear, so it is a success code,
       // and a fault rule with it would not make the call fail.
       return scriptWithStep(
           R"({"frame": 0, "do": "fault", "call": "IDirectDrawSurface7::Flip", "hr": 1})");
     },
     ": steps[0].hr: expected a failure code"},
    {"ScriptFaultHrBeyond32Bits", Reader::Script,
     [] {
       // 4294967296 is 2^32, the first value that doesn't fit. Cut to 32 bits it would become 0, a
       // success code, so the range must be checked before any narrowing.
       return scriptWithStep(
           R"({"frame": 0, "do": "fault", "call": "IDirectDrawSurface7::Flip", "hr": 4294967296})");
     },
     ": steps[0].hr: expected an HRESULT"},
    {"ScriptFaultHrMaxUnsigned64", Reader::Script,
     [] {
       // 2^64 - 1 still fits an unsigned 64-bit integer but reads as -1 when taken as signed, and
       // its low 32 bits, 0xFFFFFFFF, look like a failure code. A careless conversion would
       // therefore accept it.
       return scriptWithStep(
           R"({"frame": 0, "do": "fault", "call": "IDirectDrawSurface7::Flip", "hr": 18446744073709551615})");
     },
     ": steps[0].hr: expected an HRESULT"},
    {"ScriptFaultCountNegative", Reader::Script,
     [] {
       // Here hr is given by name and is valid, so the message has to get past it to the count,
       // whose lowest accepted value is 0.
       return scriptWithStep(
           R"({"frame": 0, "do": "fault", "call": "IDirectDrawSurface7::Flip", "hr": "E_FAIL", "count": -1})");
     },
     ": steps[0].count: expected an integer from 0 to 1000000000, got -1"},
    {"ScriptFaultCallEmpty", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 0, "do": "fault", "call": "", "hr": "E_FAIL"})"); },
     ": steps[0].call: expected the name of a platform call"},
    // Nothing may follow the document, not even after a NUL byte.
    {"ScriptNulThenGarbageAfterTheJson", Reader::Script,
     [] { return std::string(R"({"steps": []})") + std::string("\0garbage", 8); },
     ":1:14: not valid JSON (a NUL byte)"},
    {"ScriptGarbageAfterTheJson", Reader::Script,
     [] { return std::string(R"({"steps": []} {"steps": []})"); },
     ":1:15: not valid JSON (syntax error"},
    // A rule for a call the platform does not have would never fire.
    {"ScriptFaultCallUnknown", Reader::Script,
     [] {
       // The name has the right Interface::Method shape but resembles no known call, so the
       // message gives a general example. ScriptFaultCallWrongCase covers the other form, where a
       // near match is suggested.
       return scriptWithStep(
           R"({"frame": 0, "do": "fault", "call": "Nope::Nope", "hr": "E_FAIL"})");
     },
     ": steps[0].call: expected the name of a platform call that can fail, such as "
     "\"IDirectDraw7::CreateSurface\", got \"Nope::Nope\""},
    {"ScriptFaultCallWrongCase", Reader::Script,
     [] {
       // Differs from a real call in the case of one letter. Names are matched with case, and the
       // message must offer the correct spelling instead of the general example.
       return scriptWithStep(
           R"({"frame": 0, "do": "fault", "call": "IDirectDrawSurface7::flip", "hr": "E_FAIL"})");
     },
     ": steps[0].call: expected the name of a platform call that can fail (the nearest: "
     "\"IDirectDrawSurface7::Flip\""},
    {"ScriptDeepNestingAsKey", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do": "key", "vk": )" + nested(kDeep) + "}"); },
     ": steps[0].vk: expected a key"},
    {"ScriptDeepNestingAsStep", Reader::Script, [] { return scriptWithStep(nested(kDeep)); },
     ": steps[0]: expected an object with \"frame\" or \"ms\" and \"do\""},
    // A member given twice: refused with both places, whichever member and wherever it is.
    {"ProfileDuplicateWidth", Reader::Profile,
     [] { return profileWithMode(R"({"width": 0, "height": 480, "bpp": 16, "width": 640})"); },
     ": drivers[0].modes[0].width: expected each member once, got \"width\" at 1:26 and again "
     "at 1:64"},
    {"ProfileDuplicateDrivers", Reader::Profile,
     [] { return std::string("{\"drivers\": [],\n \"drivers\": [{\"modes\": []}]}"); },
     ": drivers: expected each member once, got \"drivers\" at 1:2 and again at 2:2"},
    {"ScriptDuplicateDo", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "do":"key","do":"close"})"); },
     ": steps[0].do: expected each member once, got \"do\" at 1:25 and again at 1:36"},
    {"ScriptDuplicateInDialogOp", Reader::Script,
     [] {
       // Both the step and the operation at fault are the second of their list, so an index stuck
       // at 0 would show. The first operation also has a "click", which must not count as a
       // duplicate: the rule applies within one object. The columns run through the whole text,
       // with the second operation opening at 92 and its two "click" names at 93 and 105.
       return scriptWithStep(
           R"({"frame": 1, "do": "close"}, {"frame": 2, "do": "dialog", "ops": [{"click": 1}, )"
           R"({"click": 1, "click": 2}]})");
     },
     ": steps[1].ops[1].click: expected each member once, got \"click\" at 1:93 and again at "
     "1:105"},
    {"ScriptDuplicateEscapedName", Reader::Script,
     [] { return scriptWithStep(R"({"frame": 1, "\"d\\o": 1, "\"d\\o": 2, "do": "close"})"); },
     ": steps[0].\"\\\"d\\\\o\": expected each member once, got \"\\\"d\\\\o\" at 1:25 and "
     "again at 1:38"},
    // Member names from the input are quoted, escaped and cut as values are.
    {"ScriptUnknownMemberWithControlCharacters", Reader::Script,
     [] { return scriptWithStep("{\"frame\": 1, \"do\": \"close\", \"a\\nb\\u001b[31m\": 1}"); },
     ": steps[0].\"a\\nb\\u001b[31m\": expected no such member for \"close\""},
    {"ScriptUnknownMemberHuge", Reader::Script,
     [] {
       // The name alone is 100,000 bytes, while the test allows fewer than 400 for the whole
       // message. The expected text shows the cut: the name ends in "..." with no closing quote.
       return scriptWithStep("{\"frame\": 1, \"do\": \"close\", \"" + std::string(100000, 'x') +
                             "\": 1}");
     },
     ": steps[0].\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...: expected no such member for \"close\""},
    {"ProfileUnknownMemberWithSpace", Reader::Profile,
     [] { return std::string(R"({"drivers": [{"modes": []}], "desk top": {}})"); },
     ": \"desk top\": expected no such member (known: \"desktop\", \"drivers\")"},
    // A number too large for any type is placed where it is, not where its text first appears.
    {"ScriptOverflowAfterNameWithItsText", Reader::Script,
     [] { return scriptWithStep(R"({"do": "close", "x1e400": 0, "frame": 1e400})"); },
     ":1:50: not valid JSON (number overflow parsing '1e400')"},
    {"ProfileOverflowOnLaterLine", Reader::Profile,
     [] { return std::string("{\"1e999\": 1,\n  \"drivers\": 1e999}"); },
     ":2:14: not valid JSON (number overflow parsing '1e999')"},
    {"ProfileOverflowIsTheWholeText", Reader::Profile, [] { return std::string("-1e999"); },
     ":1:1: not valid JSON (number overflow parsing '-1e999')"},
    {"ScriptDeepObjectNesting", Reader::Script,
     [] {
       // The same depth as nested(), but through objects, which a parser may handle on a different
       // path from lists. For a depth of 2 the text would be {"a":{"a":1}}.
       std::string deep;
       // Five bytes per level here and one more for the closing brace make about 600 KB in all,
       // three times the bracket version and still below the 8192 KiB that a script file may have.
       for (size_t i = 0; i < kDeep; ++i) deep += "{\"a\":";
       deep += "1" + std::string(kDeep, '}');
       // The value lands where an integer is expected and valid JSON surrounds it, so the parser
       // has to refuse it by type, and both building and freeing the tree must survive the depth.
       return scriptWithStep(R"({"frame": 1, "do": "size", "w": )" + deep + R"(, "h": 2})");
     },
     ": steps[0].w: expected an integer from 0 to 16384"},
};

// Holds no state of its own; it exists to tie the table's rows to the test below.
class BadInputRefused : public testing::TestWithParam<BadInput> {};

// Runs one row: builds the text, hands it to the chosen parser, keeps the text of the error it
// throws, and then checks that message for its start, its content and its length.
TEST_P(BadInputRefused, WithTheFileThePlaceAndWhatWasExpected) {
  const BadInput& c = GetParam();
  // Just a label for the messages. No file of that name is opened, since the text is passed in
  // directly.
  const std::string source = c.reader == Reader::Profile ? "machine.json" : "script.json";
  // Built outside the try block, so an exception while making the input can't be mistaken for one
  // from the parser.
  const std::string text = c.text();
  std::string message;
  // Two levels of handlers tell the right kind of error from the wrong one. The inner ones take
  // ProfileError for a profile and InputError for a script; another standard exception, such as
  // std::out_of_range from a number conversion, passes them by and reaches the outer handler,
  // which fails the case.
  try {
    if (c.reader == Reader::Profile) {
      try {
        Profile::fromJsonText(text, source);
      } catch (const ProfileError& e) {
        message = e.what();
      }
    } else {
      try {
        Script::fromJsonText(text, source);
      } catch (const InputError& e) {
        message = e.what();
      }
    }
  } catch (const std::exception& e) {
    // FAIL returns from the test at once, so the check for an empty message below doesn't add a
    // misleading "accepted".
    FAIL() << "refused with an error of the wrong kind, naming neither file nor place: "
           << e.what();
  }
  // The message is still empty if the parser returned normally, which is what "accepted" reports.
  // This is an ASSERT because the checks that follow would mean nothing without a message.
  ASSERT_FALSE(message.empty()) << "accepted";
  // rfind with position 0 can match at the very start and nowhere else, so this is a starts-with
  // test and costs no search through a long message. For a profile the prefix is "machine.json:",
  // the file name plus the first character of the expected text.
  EXPECT_EQ(message.rfind(source + c.expected.substr(0, 1), 0), 0u) << message;
  // Looks for the expected text anywhere in the message, so a row may give just the beginning or
  // the telling part of a long one, as ScriptSecondStepBad does by stopping at "expected one of
  // key,".
  EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  // The message quotes at most a short piece of the input, however large the input was.
  EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
}

// The test's full name becomes Parsers/BadInputRefused.WithTheFileThePlaceAndWhatWasExpected/
// followed by the row's name, which can be used in a filter to run a single row.
INSTANTIATE_TEST_SUITE_P(Parsers, BadInputRefused, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BadInput>& info) {
                           // Without this function GoogleTest would number the cases, and
                           // inserting a row would rename those after it.
                           return std::string(info.param.name);
                         });

// Files: missing, a folder, and larger than the reader takes.
class InputFiles : public testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's folders.
  // Tests in one process share the path but run one after another, and TearDown empties it between
  // them.
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("kestrova-input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  // Removes the folder with everything in it, so the files from write() need no cleaning up of
  // their own. It is not an error if the folder is already gone.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Puts the text into the test's folder byte for byte, binary mode preventing any newline
  // translation, and returns the path to hand to fromFile.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller can open the file for reading.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Set in SetUp and valid until TearDown. It also serves as the folder that is passed where a
  // file is expected.
  std::filesystem::path dir_;
};

TEST_F(InputFiles, HugeProfileIsRefusedBeforeParsing) {
  // 3 << 20 is 3,145,728 spaces, three times the 1024 KiB limit. Padding with blanks keeps the
  // text well-formed JSON, so the syntax gives no reason to refuse it.
  std::string path = write("huge.json", "{\"drivers\": [" + std::string(3u << 20, ' ') + "]}");
  try {
    Profile::fromFile(path);
    FAIL() << "accepted";
  } catch (const ProfileError& e) {
    // Compares the whole message, since a refusal that came from parsing the text would also be a
    // ProfileError and would otherwise pass.
    EXPECT_EQ(std::string(e.what()), path + ": larger than 1024 KiB; expected a small JSON file");
  }
}

TEST_F(InputFiles, HugeScriptIsRefusedBeforeParsing) {
  // 9 << 20 is 9,437,184 bytes, above the script limit of 8192 KiB (8,388,608 bytes). Scripts may
  // be eight times as large as profiles, so the 3 MiB of the profile test would not be refused for
  // size here.
  std::string path = write("huge.json", "{\"steps\": [" + std::string(9u << 20, ' ') + "]}");
  try {
    Script::fromFile(path);
    FAIL() << "accepted";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()), path + ": larger than 8192 KiB; expected a small JSON file");
  }
}

// Gives both readers the same two bad paths and expects the same words from each; only the
// exception type differs. A change to the wording in one reader must be made in the other as well.
TEST_F(InputFiles, MissingFileAndFolderSayWhatTheyAre) {
  // Never created, but its folder exists, so the one thing missing is the file itself.
  const std::string missing = (dir_ / "absent.json").string();
  const std::string folder = dir_.string();
  const std::pair<std::string, std::string> cases[] = {
      {missing, missing + ": cannot be read (No such file or directory)"},
      {folder, folder + ": is a directory; expected a JSON file"},
  };
  for (const auto& [path, expected] : cases) {
    try {
      Script::fromFile(path);
      // ADD_FAILURE records the problem and carries on, where FAIL would return and leave the
      // other reader and the remaining path untried.
      ADD_FAILURE() << "accepted " << path;
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    try {
      Profile::fromFile(path);
      ADD_FAILURE() << "accepted " << path;
    } catch (const ProfileError& e) {
      // The expected text starts with the path as it was passed in, so the readers must not
      // shorten or normalise it in the message.
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
}

}  // namespace
