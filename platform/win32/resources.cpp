// The executable's resource tables (resource_tables.h) and the calls that find and load them:
// FindResourceA, LoadIconA, LoadCursorA, LoadMenuA, LoadAcceleratorsA; CreateAcceleratorTableA
// for a table made in memory. Dialog templates are read by DialogBoxParamA through
// findDialogTemplate.
//
// Tables are registered by static objects before WinMain runs, so the registry is a function-local
// static that exists from the first registration on, whatever the order of static initialisers.
// A null module handle, or the executable's, means the executable; any other module has no
// resources. A missing resource gives a null handle (and a note), never a failure elsewhere.
#include "resources.h"

#include <map>

#include "../machine/machine.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

struct Registry {
  std::map<int, resources::Icon> icons;
  std::map<int, resources::Menu> menus;
  std::map<int, resources::AcceleratorTable> accelerators;
  std::map<int, resources::DialogTemplate> dialogs;
  std::map<int, HACCEL> loadedAccels;  // a table loads once and keeps its handle
};

Registry& registry() {
  static Registry* r = new Registry;  // outlives static destructors: handles may be used at exit
  return *r;
}

// The number behind a resource name: MAKEINTRESOURCE(n) or "#n". -1 for anything else.
int resourceNumber(LPCSTR name) {
  if (!name) return -1;
  if (IS_INTRESOURCE(name)) return int(reinterpret_cast<uintptr_t>(name));
  if (name[0] != '#') return -1;
  int n = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9' || n > 65535) return -1;
    n = n * 10 + (*p - '0');
  }
  return name[1] ? n : -1;
}

std::string describe(LPCSTR name) {
  int n = resourceNumber(name);
  if (n >= 0) return std::to_string(n);
  return IS_INTRESOURCE(name) ? "?" : std::string("\"") + name + "\"";
}

bool moduleHasResources(HINSTANCE module, const char* call) {
  if (isExecutable(module)) return true;
  machine().note(Note::module_has_no_resources, {call});
  return false;
}

}  // namespace

const resources::DialogTemplate* findDialogTemplate(HINSTANCE module, LPCSTR name) {
  if (!moduleHasResources(module, "DialogBoxParamA")) return nullptr;
  auto& r = registry();
  auto it = r.dialogs.find(resourceNumber(name));
  if (it == r.dialogs.end()) {
    machine().note(Note::no_dialog_template, {describe(name)});
    return nullptr;
  }
  return &it->second;
}

const resources::Menu* findMenuResource(int id) {
  auto& r = registry();
  auto it = r.menus.find(id);
  return it == r.menus.end() ? nullptr : &it->second;
}

const resources::Icon* findIconResource(HICON icon) {
  intptr_t i = handleIndex(HandleKind::Icon, reinterpret_cast<uintptr_t>(icon));
  if (i < 0) return nullptr;
  auto& r = registry();
  auto it = r.icons.find(int(i));
  return it == r.icons.end() ? nullptr : &it->second;
}

int cursorShape(HCURSOR cursor) {
  intptr_t i = handleIndex(HandleKind::Cursor, reinterpret_cast<uintptr_t>(cursor));
  return i < 0 ? 0 : int(i);
}

}  // namespace kestrova::win32

namespace resources {

void registerTable(const Table& table) {
  using kestrova::win32::registry;
  auto& r = registry();
  for (const Icon& i : table.icons) r.icons[i.id] = i;
  for (const Menu& m : table.menus) r.menus[m.id] = m;
  for (const AcceleratorTable& a : table.accelerators) {
    r.accelerators[a.id] = a;
    r.loadedAccels.erase(a.id);
  }
  for (const DialogTemplate& d : table.dialogs) r.dialogs[d.id] = d;
}

}  // namespace resources

using namespace kestrova;
using namespace kestrova::win32;

HICON WINAPI LoadIconA(HINSTANCE module, LPCSTR name) {
  int n = resourceNumber(name);
  if (module == nullptr && n >= 32512 && n <= 32517)  // the system's own icons
    return reinterpret_cast<HICON>(makeHandle(HandleKind::Icon, size_t(n)));
  if (!moduleHasResources(module, "LoadIconA")) return nullptr;
  auto& r = registry();
  if (n < 0 || !r.icons.count(n)) {
    machine().note(Note::no_icon, {describe(name)});
    return nullptr;
  }
  return reinterpret_cast<HICON>(makeHandle(HandleKind::Icon, size_t(n)));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE module, LPCSTR name) {
  int n = resourceNumber(name);
  bool system = (n >= 32512 && n <= 32516) || (n >= 32642 && n <= 32650);
  if (module == nullptr && system)
    return reinterpret_cast<HCURSOR>(makeHandle(HandleKind::Cursor, size_t(n)));
  machine().note(Note::no_cursor, {describe(name)});
  return nullptr;
}

HMENU WINAPI LoadMenuA(HINSTANCE module, LPCSTR name) {
  if (!moduleHasResources(module, "LoadMenuA")) return nullptr;
  int n = resourceNumber(name);
  HMENU menu = n >= 0 ? createMenuFromResource(n) : nullptr;
  if (!menu) machine().note(Note::no_menu, {describe(name)});
  return menu;
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE module, LPCSTR name) {
  if (!moduleHasResources(module, "LoadAcceleratorsA")) return nullptr;
  auto& r = registry();
  int n = resourceNumber(name);
  auto it = r.accelerators.find(n);
  if (it == r.accelerators.end()) {
    machine().note(Note::no_accelerator_table, {describe(name)});
    return nullptr;
  }
  if (auto loaded = r.loadedAccels.find(n); loaded != r.loadedAccels.end()) return loaded->second;
  WindowSystem& ws = windowSystem();
  auto a = std::make_unique<AccelObject>();
  a->entries = it->second.entries;
  ws.accels.push_back(std::move(a));
  HACCEL h = reinterpret_cast<HACCEL>(makeHandle(HandleKind::Accel, ws.accels.size() - 1));
  r.loadedAccels[n] = h;
  return h;
}

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count) {
  if (entries == nullptr || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  WindowSystem& ws = windowSystem();
  auto a = std::make_unique<AccelObject>();
  a->entries.assign(entries, entries + count);
  ws.accels.push_back(std::move(a));
  return reinterpret_cast<HACCEL>(makeHandle(HandleKind::Accel, ws.accels.size() - 1));
}

// Whether the executable has the resource: a program asks before it loads, so that it may use
// something of its own instead. Nothing is noted when there is none: not having one is an answer.
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  if (!isExecutable(module) || !IS_INTRESOURCE(type)) return nullptr;
  const int n = resourceNumber(name);
  if (n < 0) return nullptr;
  auto& r = registry();
  const auto kind = reinterpret_cast<uintptr_t>(type);
  bool found = false;
  if (type == RT_MENU) found = r.menus.count(n) > 0;
  if (type == RT_DIALOG) found = r.dialogs.count(n) > 0;
  if (type == RT_ACCELERATOR) found = r.accelerators.count(n) > 0;
  if (type == RT_GROUP_ICON) found = r.icons.count(n) > 0;
  if (!found) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(makeHandle(HandleKind::Resource, (kind << 16) | size_t(n)));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL h) {
  return findAccel(h) != nullptr;
}
