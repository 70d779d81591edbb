// Strings and output: wsprintfA with Windows' widths and limit, lstrcpynA truncation, the other
// lstr calls with null pointers, debugger output, message boxes, the clock.
#include <gtest/gtest.h>

#include <mmsystem.h>

#include <string>

#include "win32_test_support.h"

namespace {

// Checks the Win32 string, output, clock and COM calls by running each one and comparing its
// result, or the machine's event log, with literal values. Formatting cases go through this
// variadic helper, which hands its va_list to wvsprintfA and also requires the returned count to
// equal the length of the text, so each case tests both. The '#' fill means the terminator strlen
// finds was written by the call. Tests that use the log, the host or the clock reset the shared
// machine first, since its state carries over.
std::string format(const char* fmt, ...) {
  char out[1100];
  std::memset(out, '#', sizeof out);
  va_list args;
  va_start(args, fmt);
  int n = wvsprintfA(out, fmt, args);
  va_end(args);
  EXPECT_EQ(size_t(n), std::strlen(out));
  return out;
}

TEST(Wsprintf, WindowsConversions) {
  EXPECT_EQ(format("%ld", LONG(-5)), "-5");
  EXPECT_EQ(format("%ld", LONG(0x80000000u)), "-2147483648");
  EXPECT_EQ(format("%lu", DWORD(0xFFFFFFFFu)), "4294967295");
  EXPECT_EQ(format("(hr=%08lx)", HRESULT(0x8876017C)), "(hr=8876017c)");
  EXPECT_EQ(format("%08lx", LONG(-1)), "ffffffff");
  EXPECT_EQ(format("%X", 0xABCu), "ABC");
  EXPECT_EQ(format("%#x", 255u), "0xff");
  EXPECT_EQ(format("%s(%ld): ", "d3denum.cpp", LONG(81)), "d3denum.cpp(81): ");
  EXPECT_EQ(format("%ld x %ld x %ld", LONG(640), LONG(480), LONG(16)), "640 x 480 x 16");
  EXPECT_EQ(format("[%5d|%-5d|%05d]", 42, 42, -42), "[   42|42   |-0042]");
  EXPECT_EQ(format("%.2s|%3c|%%", "abcdef", 'z'), "ab|  z|%");
  EXPECT_EQ(format("%s", static_cast<const char*>(nullptr)), "(null)");
  // An h conversion keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(format("%hd", 70000), "4464");
  EXPECT_EQ(format("%u", 3000000000u), "3000000000");
  EXPECT_EQ(format("%I64d", static_cast<long long>(-1234567890123LL)), "-1234567890123");
  // An unknown conversion loses its percent sign and keeps its letter, and a lone percent at the
  // end vanishes.
  EXPECT_EQ(format("%q and %"), "q and %");
}

TEST(Wsprintf, OutputStopsAt1024BytesWithTheTerminator) {
  std::string longText(3000, 'a');
  char out[1100];
  std::memset(out, '#', sizeof out);
  // The arguments ask for 3004 characters. 1023 of them plus the terminator fill out[0] to
  // out[1023], so out[1024] must keep its '#'.
  int n = wsprintfA(out, "%s%s", longText.c_str(), "tail");
  EXPECT_EQ(n, 1023);
  EXPECT_EQ(std::strlen(out), 1023u);
  EXPECT_EQ(out[1024], '#') << "nothing written past the 1024 bytes";
  std::memset(out, '#', sizeof out);
  // Here the limit is reached by the format's own literal text, not by an argument.
  std::string fmt(1500, 'b');
  EXPECT_EQ(wsprintfA(out, fmt.c_str()), 1023);
}

TEST(Lstr, CopyNTruncatesAndTerminates) {
  // The count n includes the terminator: 4 leaves room for "abc", 1 for the empty string, and 5
  // holds "abcd" exactly.
  struct Case {
    const char* src;
    int n;
    const char* expected;
  } cases[] = {{"abcdef", 4, "abc"}, {"abc", 10, "abc"}, {"abc", 1, ""}, {"abcd", 5, "abcd"}};
  for (const Case& c : cases) {
    char out[16];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(lstrcpynA(out, c.src, c.n), out);
    EXPECT_STREQ(out, c.expected) << c.src << " " << c.n;
  }
  // With a count of 0 not even a terminator is written, yet the destination is still returned.
  char untouched[4] = "zz";
  EXPECT_EQ(lstrcpynA(untouched, "abc", 0), untouched);
  EXPECT_STREQ(untouched, "zz");
}

TEST(Lstr, NullPointersNeverCrash) {
  char buf[8] = "ab";
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenA("four"), 4);
  EXPECT_EQ(lstrcpyA(nullptr, "x"), nullptr);
  EXPECT_EQ(lstrcpyA(buf, nullptr), nullptr);
  EXPECT_EQ(lstrcatA(buf, nullptr), nullptr);
  EXPECT_EQ(lstrcpynA(nullptr, "x", 3), nullptr);
  // Getting "abcd" also proves that the refused calls above left "ab" in the buffer.
  EXPECT_STREQ(lstrcatA(buf, "cd"), "abcd");
  EXPECT_STREQ(lstrcpyA(buf, "z"), "z");
}

TEST(DebugOutput, OneEventPerCall) {
  kestrova::machine().reset();
  OutputDebugStringA("first ");
  OutputDebugStringA("second\n");
  OutputDebugStringA(nullptr);
  EXPECT_EQ(kestrova::machine().log.count("debug"), 3u);
  EXPECT_EQ(kestrova::machine().log.debugOutput(), "first second\n");
}

TEST(MessageBox, LoggedWithItsIconAndTheButtonItGot) {
  kestrova::machine().reset();
  win32test::ScriptHost host;
  kestrova::machine().setHost(&host);
  struct Case {
    UINT type;
    int32_t answer;
    const char* icon;
    int expected;
  } cases[] = {
      {MB_OK | MB_ICONERROR, IDOK, "error", IDOK},
      {MB_OK | MB_ICONWARNING, IDOK, "warning", IDOK},
      {MB_YESNO | MB_ICONQUESTION, IDNO, "question", IDNO},
      {MB_OKCANCEL | MB_ICONINFORMATION, IDCANCEL, "information", IDCANCEL},
      {MB_OK, IDYES, "none", IDOK},  // an answer the box does not have: its first button
  };
  for (const Case& c : cases) {
    host.answer = c.answer;
    EXPECT_EQ(MessageBoxA(nullptr, "The text", "Caption", c.type), c.expected);
    auto box = kestrova::machine().log.ofKind("messagebox").back();
    EXPECT_EQ(box["caption"], "Caption");
    EXPECT_EQ(box["text"], "The text");
    EXPECT_EQ(box["icon"], c.icon);
    EXPECT_EQ(box["button"], c.expected);
  }
  // The host is a local of this test, so the machine must let go of its address before it is
  // destroyed.
  kestrova::machine().setHost(nullptr);
}

TEST(Clock, TimeGetTimeReadsTheMachineClockAndWraps) {
  kestrova::machine().reset();
  kestrova::machine().clock.set(0xFFFFFFF0u);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  // Sleep moves the machine clock by its argument: 0xFFFFFFF0 + 0x20 passes 32 bits and leaves
  // 0x10.
  Sleep(0x20);
  EXPECT_EQ(timeGetTime(), 0x10u);
  EXPECT_EQ(GetTickCount(), 0x10u);
}

TEST(Com, InitialiseCounts) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // S_FALSE still counts as an initialisation, so two CoUninitialize calls are needed before S_OK
  // can come back.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
}

}  // namespace
