/*
 * Reads the token stream by recursive descent, looking one token ahead, and fills a resource
 * table. script calls statement until the end of the input; statement reads the number and the
 * type word and passes the body to the reader for that type. Those readers share the small helpers
 * for punctuation, strings and number expressions, each of which consumes what it accepts and
 * throws through fail on anything else. The first error therefore ends the parse, and no partial
 * table is returned.
 */
#include "script_parser.h"

#include <set>
#include <utility>

#include "icon_file.h"

namespace rc {

namespace {

class Parser {
 public:
  explicit Parser(ScriptLexer& lexer) : lex_(lexer) {}

  resources::Table script() {
    while (lex_.peek().kind != Token::End) statement();
    // Empties table_, so a Parser is good for a single call of script.
    return std::move(table_);
  }

 private:
  bool isName(const Token& t, const char* name) const {
    return t.kind == Token::Name && t.text == name;
  }
  bool isPunct(const Token& t, const char* p) const {
    return t.kind == Token::Punct && t.text == p;
  }

  void expectPunct(const char* p, const char* what) {
    Token t = lex_.next();
    if (!isPunct(t, p)) fail(t.place, what, describe(t));
  }
  void comma() { expectPunct(",", "','"); }

  std::string string(const char* what) {
    Token t = lex_.next();
    if (t.kind != Token::String) fail(t.place, what, describe(t));
    return t.text;
  }

  // term := number | '(' expression ')' | '-' term
  long long term(const char* what) {
    Token t = lex_.next();
    if (t.kind == Token::Number) return t.value;
    // The minus takes just the next term, so it binds tighter than |: -1|4 is (-1)|4, which is -1,
    // while -(1|4) is -5.
    if (isPunct(t, "-")) return -term(what);
    if (isPunct(t, "(")) {
      long long v = expression(what);
      expectPunct(")", "')'");
      return v;
    }
    if (t.kind == Token::Name) fail(t.place, what, "'" + t.text + "', which is not defined");
    fail(t.place, what, describe(t));
  }
  // expression := term ('|' term)*
  long long expression(const char* what) {
    long long v = term(what);
    while (isPunct(lex_.peek(), "|")) {
      lex_.next();
      v |= term(what);
    }
    return v;
  }
  // The conversion to int keeps the low 32 bits, so 0xFFFFFFFF comes out as -1.
  int number(const char* what) { return int(expression(what)); }

  void begin(const char* what) {
    Token t = lex_.next();
    if (!isName(t, "BEGIN") && !isPunct(t, "{")) fail(t.place, what, describe(t));
  }
  // Consumes the closing word or brace when it is there and otherwise leaves the token for the
  // item's reader, so it serves as the condition of the body loops. Refusing the end of the file
  // here is what stops those loops when a block is not closed.
  bool atEnd() {
    const Token& t = lex_.peek();
    if (isName(t, "END") || isPunct(t, "}")) {
      lex_.next();
      return true;
    }
    if (t.kind == Token::End) fail(t.place, "END", describe(t));
    return false;
  }

  // There is a separate set for each resource type, so ICON 1 and MENU 1 can stand in one script,
  // but a second ICON 1 is refused at the place of its number.
  void unique(std::set<int>& used, int id, const Place& place, const char* kind) {
    if (!used.insert(id).second)
      fail(place, std::string("a ") + kind + " number not used before", std::to_string(id));
  }

  void statement() {
    Place place = lex_.peek().place;
    int id = number("a resource number or one of its defined names");
    Token type = lex_.next();
    if (isName(type, "ICON")) {
      unique(icons_, id, place, "icon");
      // Taken before the string is consumed, because findFile searches beside the file named in
      // this place. An icon named in an included file is thus looked for beside that file first.
      Place at = lex_.peek().place;
      std::string file = string("the icon's file name in quotes");
      IconPicture p = readIconFile(lex_.findFile(file, at), at);
      table_.icons.push_back({.id = id, .size = p.size, .argb = std::move(p.argb)});
    } else if (isName(type, "MENU")) {
      unique(menus_, id, place, "menu");
      begin("BEGIN of the menu");
      table_.menus.push_back({.id = id, .items = menuItems()});
    } else if (isName(type, "ACCELERATORS")) {
      unique(accelerators_, id, place, "accelerator table");
      table_.accelerators.push_back({.id = id, .entries = acceleratorEntries()});
    } else if (isName(type, "DIALOG")) {
      unique(dialogs_, id, place, "dialog");
      table_.dialogs.push_back(dialog(id));
    } else {
      fail(type.place, "ICON, MENU, ACCELERATORS or DIALOG", describe(type));
    }
  }

  std::vector<resources::MenuItem> menuItems() {
    std::vector<resources::MenuItem> items;
    while (!atEnd()) {
      Token t = lex_.next();
      if (isName(t, "POPUP")) {
        std::string text = string("the popup's text in quotes");
        begin("BEGIN of the popup");
        items.push_back(resources::popup(text, menuItems()));
        // The items have been read up to END by now, but t is a copy of the POPUP token, so the
        // error points to where the popup starts. A MENU without items is not refused.
        if (items.back().popup.empty())
          fail(t.place, "a popup with at least one item", "an empty one");
      } else if (isName(t, "MENUITEM")) {
        if (isName(lex_.peek(), "SEPARATOR")) {
          lex_.next();
          items.push_back(resources::separator());
          continue;
        }
        std::string text = string("the item's text in quotes or SEPARATOR");
        comma();
        items.push_back(resources::item(text, UINT(number("the item's command number"))));
      } else {
        fail(t.place, "POPUP, MENUITEM or END", describe(t));
      }
    }
    return items;
  }

  std::vector<ACCEL> acceleratorEntries() {
    begin("BEGIN of the accelerator table");
    std::vector<ACCEL> entries;
    while (!atEnd()) {
      Place place = lex_.peek().place;
      if (lex_.peek().kind == Token::String)
        fail(place, "a key code (a VK_ name or a number)", describe(lex_.peek()));
      int key = number("a key code (a VK_ name or a number)");
      comma();
      int command = number("the command number");
      BYTE flags = 0;
      // Entries have no separator between them: a comma after the command number announces an
      // option, and any other token begins the next entry or closes the table. Options may come in
      // any order, and a repeated one changes nothing.
      while (isPunct(lex_.peek(), ",")) {
        lex_.next();
        Token option = lex_.next();
        if (isName(option, "VIRTKEY"))
          flags |= FVIRTKEY;
        else if (isName(option, "ALT"))
          flags |= FALT;
        else if (isName(option, "CONTROL"))
          flags |= FCONTROL;
        else if (isName(option, "SHIFT"))
          flags |= FSHIFT;
        else if (isName(option, "NOINVERT"))
          flags |= FNOINVERT;
        else
          fail(option.place, "VIRTKEY, ALT, CONTROL, SHIFT or NOINVERT", describe(option));
      }
      // WORD holds 16 bits, so without this check a key of 65536 would be stored as 0.
      if (key < 0 || key > 0xFFFF) fail(place, "a key code from 0 to 65535", std::to_string(key));
      entries.push_back(ACCEL{flags, WORD(key), WORD(command)});
    }
    return entries;
  }

  // "x, y, cx, cy" in dialog units; `whose` names them in a refusal ("the dialog's x").
  void place(const std::string& whose, int& x, int& y, int& cx, int& cy) {
    x = number((whose + " x").c_str());
    comma();
    y = number((whose + " y").c_str());
    comma();
    cx = number((whose + " width").c_str());
    comma();
    cy = number((whose + " height").c_str());
  }

  resources::DialogTemplate dialog(int id) {
    resources::DialogTemplate d;
    d.id = id;
    place("the dialog's", d.x, d.y, d.cx, d.cy);
    // Without STYLE a dialog is a bordered pop-up with a system menu; CAPTION adds the caption
    // and FONT the font flag to whatever style it has.
    DWORD style = WS_POPUP | WS_BORDER | WS_SYSMENU, added = 0;
    while (true) {
      // The reference still reads the old token after next, but the next peek inside expression or
      // string overwrites it, so the branches do not look at t again.
      const Token& t = lex_.peek();
      if (isName(t, "STYLE")) {
        lex_.next();
        style = DWORD(expression("the dialog's style"));
      } else if (isName(t, "CAPTION")) {
        lex_.next();
        d.caption = string("the caption in quotes");
        added |= WS_CAPTION;
      } else if (isName(t, "FONT")) {
        lex_.next();
        // The size and face name are checked for form and then dropped; what stays of FONT is the
        // DS_SETFONT flag.
        number("the font's point size");
        comma();
        string("the font's face name in quotes");
        added |= DS_SETFONT;
      } else {
        break;
      }
    }
    // The flags from CAPTION and FONT are kept apart until here because STYLE replaces style as a
    // whole. CAPTION "x" followed by STYLE WS_POPUP still gives WS_POPUP | WS_CAPTION.
    d.style = style | added;
    begin("STYLE, CAPTION, FONT or BEGIN of the dialog's controls");
    while (!atEnd()) d.controls.push_back(control());
    return d;
  }

  resources::DialogControl control() {
    struct Kind {
      const char* statement;
      const char* className;
      DWORD style;
      bool hasText;
    };
    // These default styles can be added to but not taken away, since control joins the script's
    // style to them with |. An LTEXT with SS_CENTER ends up with the same style as a CTEXT,
    // because SS_LEFT is 0. A row with hasText false makes the statement start directly with the
    // number.
    static const Kind kinds[] = {
        {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
        {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
        {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
        {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
        {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
        {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
    };
    Token t = lex_.next();
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
      if (isName(t, k.statement)) kind = &k;
    if (!kind)
      fail(t.place,
           "a control (LTEXT, CTEXT, DEFPUSHBUTTON, PUSHBUTTON, AUTOCHECKBOX, COMBOBOX) or END",
           describe(t));
    resources::DialogControl c;
    c.className = kind->className;
    if (kind->hasText) {
      c.text = string("the control's text in quotes");
      comma();
    }
    c.id = number("the control's number");
    comma();
    place("the control's", c.x, c.y, c.cx, c.cy);
    c.style = kind->style;
    if (isPunct(lex_.peek(), ",")) {
      lex_.next();
      c.style |= DWORD(expression("the control's style"));
    }
    return c;
  }

  ScriptLexer& lex_;
  resources::Table table_;
  std::set<int> icons_, menus_, accelerators_, dialogs_;
};

}  // namespace

// Reads from the lexer's current position to its end. Afterwards the lexer's filesRead also lists
// the headers and icons found on the way.
resources::Table parseScript(ScriptLexer& lexer) {
  return Parser(lexer).script();
}

}  // namespace rc
