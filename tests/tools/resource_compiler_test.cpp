// The resource compiler against small scripts written for each case: what every statement the
// program uses becomes in the window system's tables, and the exact refusal, with its file and
// line, of what it does not read. The command line is run as the build runs it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script_lexer.h"
#include "script_parser.h"

namespace fs = std::filesystem;

namespace {

// Tests the resource compiler at two levels. Most cases write a small script into a folder of
// their own, pass it through the lexer and parser in this process, and compare the resulting table
// field by field. Refusals travel as exceptions and are compared as whole messages, with the
// folder's path removed so that the expected text is the same on every machine. Icon cases first
// build an icon file byte by byte, and the last case starts the real executable and looks at its
// exit status, its output files and its error text.
class ResourceCompiler : public ::testing::Test {
 protected:
  // The folder name joins the run's seed and the test's name, so tests running side by side do not
  // share files. Anything left by a run that ended before TearDown is removed first, and creating
  // `include` creates its parent too.
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("kestrova-rc-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "include");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The name may contain a folder, as in "include/ids.h", but that folder must exist already,
  // because opening a stream does not create one. The stream is a temporary, so the file is
  // flushed and closed before its path is returned.
  fs::path write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // Each call overwrites test.rc, so a test may compile several scripts in turn. A refusal leaves
  // as rc::ScriptError, which fails the test unless refusal() catches it.
  resources::Table compile(const std::string& script) {
    rc::ScriptLexer lexer(write("test.rc", script), {dir_ / "include"});
    return rc::parseScript(lexer);
  }

  // The message of the refusal, with the folder taken off the file names.
  std::string refusal(const std::string& script) {
    try {
      compile(script);
    } catch (const rc::ScriptError& e) {
      std::string m = e.what();
      // Every occurrence is cut, not just the first, since a message may name more than one path.
      // What follows the folder stays, so a header's error still reads "include/bad.h:2: ...".
      for (size_t at; (at = m.find(dir_.string() + "/")) != std::string::npos;)
        m.erase(at, dir_.string().size() + 1);
      return m;
    }
    // No refusal reads like this, so a script that was wrongly accepted fails the comparison with
    // a readable text.
    return "(accepted)";
  }

  // A 32-bit icon file of one size x size image; `pixel` gives each pixel's 0xAARRGGBB.
  std::string iconFile(int size, uint32_t (*pixel)(int x, int y), int bits = 32) {
    // Icon files are little-endian: the low byte goes first here, and put32 below sends the low
    // half first, so 22 becomes the bytes 16 00 00 00 in hex.
    auto put16 = [](std::string& s, uint32_t v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); };
    auto put32 = [&](std::string& s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); };
    std::string image;
    // The 40-byte bitmap header. Its height is twice the picture's because an icon counts the
    // colour rows and the mask rows together: a 4 x 4 icon says 8. `bits` changes only what the
    // headers claim; the pixels below are still written as four bytes each.
    put32(image, 40), put32(image, size), put32(image, 2 * size), put16(image, 1);
    put16(image, bits), put32(image, 0), put32(image, 0), put32(image, 0), put32(image, 0);
    put32(image, 0), put32(image, 0);
    // Bitmap rows are stored bottom row first, so y runs downwards to zero while pixel() still
    // sees 0 as the top row.
    for (int y = size - 1; y >= 0; --y)
      for (int x = 0; x < size; ++x) put32(image, pixel(x, y));
    // The one-bit mask, with each row padded to a multiple of four bytes. For size 4 that is (4 +
    // 31) / 32 * 4 = 4 bytes a row and 16 in all, zero throughout.
    image += std::string(size_t((size + 31) / 32 * 4) * size, '\0');
    std::string file;
    // The 6-byte file header: reserved, type 1 for an icon, one image. The 16-byte entry that
    // follows ends by giving the image's offset, 6 + 16 = 22. Width and height are single bytes
    // there, so `size` has to stay below 256.
    put16(file, 0), put16(file, 1), put16(file, 1);
    file += char(size), file += char(size), file += '\0', file += '\0';
    put16(file, 1), put16(file, bits), put32(file, uint32_t(image.size())), put32(file, 22);
    return file + image;
  }

  fs::path dir_;
};

TEST_F(ResourceCompiler, MenusKeepTheirOrderNestingTextsAndCommands) {
  write("include/ids.h",
        "#pragma once\n#define MenuMain 141 // the main menu\n#define CmdGo 40001\n");
  resources::Table t = compile(
      "#include \"ids.h\"\n#include \"ids.h\"\n"
      "MenuMain MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"&Go\\tEnter\", CmdGo\n"
      "    MENUITEM SEPARATOR\n    POPUP \"&More\" { MENUITEM \"Say \"\"hi\"\"\", 7 }\n  END\n"
      "  POPUP \"&Help\" BEGIN MENUITEM \"&About\", 0x9C42 END\nEND\n");
  ASSERT_EQ(t.menus.size(), 1u);
  EXPECT_EQ(t.menus[0].id, 141);
  const auto& items = t.menus[0].items;
  // The ASSERT on each size ends the test before the lines below index into a list that is too
  // short.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "&File");
  EXPECT_EQ(items[0].flags, UINT(MF_POPUP));
  ASSERT_EQ(items[0].popup.size(), 3u);
  EXPECT_EQ(items[0].popup[0].text, "&Go\tEnter");
  EXPECT_EQ(items[0].popup[0].id, 40001u);
  EXPECT_EQ(items[0].popup[1].flags, UINT(MF_SEPARATOR));
  ASSERT_EQ(items[0].popup[2].popup.size(), 1u);
  EXPECT_EQ(items[0].popup[2].popup[0].text, "Say \"hi\"");
  EXPECT_EQ(items[1].popup.at(0).id, 0x9C42u);
}

TEST_F(ResourceCompiler, AcceleratorsTakeVirtualKeysAndModifiers) {
  resources::Table t = compile(
      "#include <windows.h>\n113 ACCELERATORS\nBEGIN\n  VK_RETURN, 3, VIRTKEY, ALT\n"
      "  VK_F2, 2, VIRTKEY, CONTROL, SHIFT, NOINVERT\n  65, 9\nEND\n");
  ASSERT_EQ(t.accelerators.size(), 1u);
  const auto& e = t.accelerators[0].entries;
  ASSERT_EQ(e.size(), 3u);
  // Modifiers are joined as bits: FVIRTKEY (1) with FALT (16) gives 17, and the four flags of the
  // VK_F2 entry give 1 + 8 + 4 + 2 = 15.
  EXPECT_EQ(e[0].fVirt, FVIRTKEY | FALT);
  EXPECT_EQ(e[0].key, VK_RETURN);
  EXPECT_EQ(e[0].cmd, 3);
  EXPECT_EQ(e[1].fVirt, FVIRTKEY | FCONTROL | FSHIFT | FNOINVERT);
  EXPECT_EQ(e[1].key, VK_F2);
  EXPECT_EQ(e[2].fVirt, 0);  // a character code, matched against WM_CHAR
  EXPECT_EQ(e[2].key, 65);
}

TEST_F(ResourceCompiler, DialogsTakeStyleCaptionFontAndEachControlsDefaults) {
  // The parenthesised -1 checks that a control's id keeps its sign; several static controls may
  // share it.
  write("include/ids.h", "#define IDC_STATIC (-1)\n#define CtlList 1000\n");
  resources::Table t = compile(
      "#include <windows.h>\n#include \"ids.h\"\n"
      "143 DIALOG 1, 2, 260, 74\nSTYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU\n"
      "CAPTION \"About\"\nFONT 8, \"MS Shell Dlg\"\nBEGIN\n"
      "  CTEXT \"Kestrova\", IDC_STATIC, 10, 8, 240, 10\n"
      "  LTEXT \"&Device:\", IDC_STATIC, 8, 10, 44, 10, WS_DISABLED\n"
      "  COMBOBOX CtlList, 56, 8, 146, 100, CBS_DROPDOWNLIST | WS_VSCROLL\n"
      "  AUTOCHECKBOX \"&Window\", 1012, 56, 46, 146, 10\n"
      "  DEFPUSHBUTTON \"OK\", IDOK, 105, 52, 50, 14\n"
      "  PUSHBUTTON \"Cancel\", IDCANCEL, 152, 80, 50, 14\nEND\n"
      "144 DIALOG 0, 0, 10, 10 BEGIN END\n");
  ASSERT_EQ(t.dialogs.size(), 2u);
  const auto& d = t.dialogs[0];
  EXPECT_EQ(d.id, 143);
  EXPECT_EQ(d.caption, "About");
  // The script's STYLE names neither of the last two bits: the CAPTION statement brings WS_CAPTION
  // and the FONT statement brings DS_SETFONT.
  EXPECT_EQ(d.style, DWORD(DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION | DS_SETFONT));
  EXPECT_EQ(d.x, 1);
  EXPECT_EQ(d.y, 2);
  EXPECT_EQ(d.cx, 260);
  EXPECT_EQ(d.cy, 74);
  struct Expected {
    const char* className;
    int id;
    const char* text;
    DWORD style;
  };
  // One row for each control, in script order. The style is the keyword's own default joined with
  // what the script adds: LTEXT brings SS_LEFT | WS_GROUP, and its explicit WS_DISABLED is added
  // to them rather than replacing them. A COMBOBOX statement has no text, hence the empty string.
  const Expected expected[] = {
      {"STATIC", -1, "Kestrova", SS_CENTER | WS_GROUP},
      {"STATIC", -1, "&Device:", SS_LEFT | WS_GROUP | WS_DISABLED},
      {"COMBOBOX", 1000, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
      {"BUTTON", 1012, "&Window", BS_AUTOCHECKBOX | WS_TABSTOP},
      {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
      {"BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
  };
  ASSERT_EQ(d.controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.controls[i].className, expected[i].className);
    EXPECT_EQ(d.controls[i].id, expected[i].id);
    EXPECT_EQ(d.controls[i].text, expected[i].text);
    EXPECT_EQ(d.controls[i].style, expected[i].style);
  }
  EXPECT_EQ(d.controls[2].x, 56);
  EXPECT_EQ(d.controls[2].cy, 100);
  // No STYLE: a bordered pop-up with a system menu, as resource compilers make it.
  EXPECT_EQ(t.dialogs[1].style, DWORD(WS_POPUP | WS_BORDER | WS_SYSMENU));
  EXPECT_TRUE(t.dialogs[1].controls.empty());
}

TEST_F(ResourceCompiler, IconIsTheLargestSquareThirtyTwoBitPictureTopRowFirst) {
  // Each pixel carries its own position, y in the green byte and x in the blue, so a flipped or
  // transposed picture shows up. Row 1, column 3 must be 0xFF000103; had the rows stayed in file
  // order, the first pixel would be 0xFF000300.
  std::ofstream(dir_ / "cube.ico", std::ios::binary)
      << iconFile(4, [](int x, int y) { return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x); });
  resources::Table t = compile("101 ICON \"cube.ico\"\n");
  ASSERT_EQ(t.icons.size(), 1u);
  EXPECT_EQ(t.icons[0].id, 101);
  EXPECT_EQ(t.icons[0].size, 4);
  ASSERT_EQ(t.icons[0].argb.size(), 16u);
  EXPECT_EQ(t.icons[0].argb[0], 0xFF000000u);
  EXPECT_EQ(t.icons[0].argb[1 * 4 + 3], 0xFF000103u);
  EXPECT_EQ(t.icons[0].argb[3 * 4 + 0], 0xFF000300u);
}

TEST_F(ResourceCompiler, IconWithoutAlphaIsOpaque) {
  // Every alpha byte is zero, which taken literally would be an invisible icon. The compiler is
  // expected to treat such a picture as having no alpha and to set it to 0xFF throughout.
  std::ofstream(dir_ / "flat.ico", std::ios::binary)
      << iconFile(2, [](int, int) { return 0x00123456u; });
  resources::Table t = compile("101 ICON \"flat.ico\"\n");
  ASSERT_EQ(t.icons.at(0).argb.size(), 4u);
  for (uint32_t p : t.icons[0].argb) EXPECT_EQ(p, 0xFF123456u);
}

TEST_F(ResourceCompiler, RefusesWhatItDoesNotReadWithFileLineExpectedAndGot) {
  write("include/bad.h", "#define A 1\nint x;\n");
  write("include/cond.h", "#ifndef X\n");
  // The header claims 8 bits a pixel, which is enough to have the image passed over.
  std::ofstream(dir_ / "eight.ico", std::ios::binary) << iconFile(
      2, [](int, int) { return 0u; }, 8);
  std::ofstream(dir_ / "text.ico") << "not an icon";
  struct Case {
    const char* script;
    const char* message;
  };
  // Messages are compared whole, so any change of wording in the lexer or parser has to be
  // repeated here. Two places are less obvious: a missing END is reported on the last line that
  // has text, not on the empty one after it, and an unclosed comment is reported on the line where
  // it opens.
  const Case cases[] = {
      {"1 STRINGTABLE\n",
       "test.rc:1: expected ICON, MENU, ACCELERATORS or DIALOG, got 'STRINGTABLE'"},
      {"\nMenuMain MENU BEGIN END\n",
       "test.rc:2: expected a resource number or one of its defined names, got 'MenuMain', which "
       "is not defined"},
      {"1 MENU\nBEGIN\n  MENUITEM \"a\" 2\nEND\n", "test.rc:3: expected ',', got the number 2"},
      {"1 MENU BEGIN\n  MENUITEM \"a\", 2, GRAYED\nEND\n",
       "test.rc:2: expected POPUP, MENUITEM or END, got ','"},
      {"1 MENU BEGIN POPUP \"a\" BEGIN END END\n",
       "test.rc:1: expected a popup with at least one item, got an empty one"},
      {"1 MENU BEGIN\n MENUITEM \"a\", 2\n", "test.rc:2: expected END, got the end of the file"},
      {"1 ACCELERATORS BEGIN\n \"^C\", 2\nEND\n",
       "test.rc:2: expected a key code (a VK_ name or a number), got the string \"^C\""},
      {"1 ACCELERATORS BEGIN\n 65, 2, ASCII\nEND\n",
       "test.rc:2: expected VIRTKEY, ALT, CONTROL, SHIFT or NOINVERT, got 'ASCII'"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  EDITTEXT 5, 1, 1, 1, 1\nEND\n",
       "test.rc:3: expected a control (LTEXT, CTEXT, DEFPUSHBUTTON, PUSHBUTTON, AUTOCHECKBOX, "
       "COMBOBOX) or END, got 'EDITTEXT'"},
      {"1 DIALOG 0, 0, 10\n", "test.rc:1: expected ',', got the end of the file"},
      {"1 DIALOG 0, 0, 10, 10\nMENU 5\n",
       "test.rc:2: expected STYLE, CAPTION, FONT or BEGIN of the dialog's controls, got 'MENU'"},
      {"1 DIALOG 0, 0, 10, 10 STYLE WS_POPUP BEGIN END\n",
       "test.rc:1: expected the dialog's style, got 'WS_POPUP', which is not defined"},
      {"1 MENU BEGIN END\n1 MENU BEGIN END\n",
       "test.rc:2: expected a menu number not used before, got 1"},
      {"1 ICON \"missing.ico\"\n",
       "test.rc:1: expected a file beside the script or in an include folder, got \"missing.ico\""},
      {"1 ICON \"eight.ico\"\n",
       "test.rc:1: expected an icon file with a square 32-bit bitmap image, got \"eight.ico\", "
       "which "
       "has none (only fewer bits a pixel, PNG images or a damaged one)"},
      {"1 ICON \"text.ico\"\n",
       "test.rc:1: expected an icon file (.ico), got \"text.ico\", which is not one"},
      {"#include \"bad.h\"\n",
       "include/bad.h:2: expected a resource number or one of its defined names, got 'int', which "
       "is not defined"},
      {"#include \"cond.h\"\n",
       "include/cond.h:1: expected #include, #define or #pragma once, got #ifndef"},
      {"#include <commctrl.h>\n",
       "test.rc:1: expected #include \"file\" or #include <windows.h>, got #include <commctrl.h>"},
      {"#pragma code_page(65001)\n",
       "test.rc:1: expected #pragma once, got #pragma code_page(65001)"},
      {"1 MENU BEGIN\n POPUP \"a\nEND\n",
       "test.rc:2: expected the closing quote of the string, got the end of the line"},
      {"1 MENU BEGIN MENUITEM \"\\q\", 1 END\n",
       "test.rc:1: expected one of the escapes \\t, \\n, \\\\ or \\\", got '\\q'"},
      {"1 DIALOG 0, 0, 12ab, 10\n", "test.rc:1: expected a number, got '12ab'"},
      {"/* open\n\n", "test.rc:1: expected the end of the comment '*/', got the end of the file"},
      {"1 MENU BEGIN MENUITEM \"a\", 1 + 2 END\n",
       "test.rc:1: expected a name, a number, a string or one of , | ( ) - { }, got '+'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(refusal(c.script), c.message);
  }
}

TEST_F(ResourceCompiler, ExpressionsJoinNamesNumbersAndNegatives) {
  // Worked out: -(4) is -4, 0x10L is 16 with its suffix dropped, BOTH | 8 is (2 | 1) | 8 = 11, and
  // (-1) stays negative. Defining SELF as itself is accepted as long as it is not used.
  resources::Table t = compile(
      "#define TWO 2\n#define BOTH (TWO | 1)\n#define SELF SELF\n"
      "1 DIALOG -(4), 0x10L, BOTH | 8, (-1) BEGIN END\n");
  ASSERT_EQ(t.dialogs.size(), 1u);
  EXPECT_EQ(t.dialogs[0].x, -4);
  EXPECT_EQ(t.dialogs[0].y, 16);
  EXPECT_EQ(t.dialogs[0].cx, 11);
  EXPECT_EQ(t.dialogs[0].cy, -1);
  // Using the self-naming macro must end in an ordinary refusal, as for an undefined name, and not
  // in endless expansion.
  EXPECT_EQ(refusal("#define SELF SELF\nSELF MENU BEGIN END\n"),
            "test.rc:2: expected a resource number or one of its defined names, got 'SELF', which "
            "is not defined");
}

// The command line as the build runs it: a refused script exits 1, prints its place and leaves
// an earlier output as it was; a good one writes the table and the files it read.
TEST_F(ResourceCompiler, CommandLineWritesWholeOrNothing) {
  fs::path out = dir_ / "out.cpp", dep = dir_ / "out.d";
  write("include/ids.h", "#define MenuMain 141\n");
  fs::path good =
      write("good.rc", "#include \"ids.h\"\nMenuMain MENU BEGIN MENUITEM \"&Go\", 1 END\n");
  fs::path bad = write("bad.rc", "MenuMain MENU BEGIN END\n");
  // Runs the executable through the shell with its error stream sent to err.txt, which each run
  // replaces. All runs share the same output and dependency paths, so a later failure can be
  // checked against what an earlier success left.
  auto run = [&](const fs::path& script) {
    std::string command = std::string(KESTROVA_RC) + " -I " + (dir_ / "include").string() +
                          " --depfile " + dep.string() + " " + script.string() + " " +
                          out.string() + " 2>" + (dir_ / "err.txt").string();
    int status = std::system(command.c_str());
    // The result of system() is a wait status, not the exit code. A compiler ended by a signal
    // gives -1 here, so a crash cannot pass for the expected exit code 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // A file that cannot be opened reads as an empty string, so its absence shows up as a failed
  // comparison.
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  ASSERT_EQ(run(good), 0);
  std::string table = read(out);
  EXPECT_NE(table.find("resources::MenuItem{\"&Go\", 1, 0x0, {}}"), std::string::npos) << table;
  EXPECT_NE(table.find("table.menus.push_back({141,"), std::string::npos) << table;
  // The dependency file has to name the included header, so that the build can run the compiler
  // again when only ids.h changes.
  EXPECT_NE(read(dep).find((dir_ / "include" / "ids.h").string()), std::string::npos);

  EXPECT_EQ(run(bad), 1);
  EXPECT_EQ(read(dir_ / "err.txt"),
            bad.string() +
                ":1: expected a resource number or one of its defined names, got 'MenuMain', "
                "which is not defined\n");
  // The refused script was given the same output path, so the table from the good run must still
  // be there byte for byte, with no partial file beside it.
  EXPECT_EQ(read(out), table);
  EXPECT_FALSE(fs::exists(dir_ / "out.cpp.part"));

  // A script that does not exist fails before there is any line to point at, so the message has
  // the path but no line number.
  EXPECT_EQ(run(dir_ / "none.rc"), 1);
  EXPECT_EQ(read(dir_ / "err.txt"), (dir_ / "none.rc").string() + ": cannot be read\n");
}

}  // namespace
