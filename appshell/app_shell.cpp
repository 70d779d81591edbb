// AppShell construction, the static COM start-up, the default hooks, start-up (create), the
// message loop (run) and the window procedure that hands every message to the application object.
//
// The frame cycle and clock are in frame_cycle.cpp, the 3D environment in environment.cpp, the
// messages and commands in message_handler.cpp, the error box in show_error.cpp and the overlay in
// stats_overlay.cpp.
#include "appshell/app_shell.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "appbase/resource_ids.h"
#include "appbase/trace.h"
#include "d3dframe/d3dframe.h"

namespace {

constexpr char kWindowClassName[] = "D3D Window";
constexpr int kInitialWindowSize = 300;
constexpr DWORD kStartWidth = 640;
constexpr DWORD kStartHeight = 480;
constexpr DWORD kStartBits = 16;

// The keys of the framework's commands, for an application whose resources have no table of its
// own (AccelMain): the same keys the demo gives them.
ACCEL defaultKeys[] = {
    {FVIRTKEY | FALT, VK_RETURN, CmdToggleFullscreen},
    {FVIRTKEY, VK_RETURN, CmdSingleStep},
    {FVIRTKEY, VK_SPACE, CmdToggleAnimation},
    {FVIRTKEY, VK_F2, CmdChangeDevice},
    {FVIRTKEY, VK_F1, CmdAbout},
    {FVIRTKEY, VK_ESCAPE, CmdExit},
};

// The first full-screen mode of `record` of this size and depth, or -1.
int findMode(const DeviceRecord* record, DWORD width, DWORD height, DWORD bits) {
  if (record == nullptr || record->modeList == nullptr) return -1;
  for (DWORD i = 0; i < record->modeCount; ++i) {
    const DDSURFACEDESC2& mode = record->modeList[i];
    if (mode.dwWidth == width && mode.dwHeight == height &&
        mode.ddpfPixelFormat.dwRGBBitCount == bits)
      return static_cast<int>(i);
  }
  return -1;
}

// COM is started before the entry point runs and stopped at process exit. It lives in this file
// because every program that uses the shell links the constructor below, so this object is never
// dropped by the linker.
struct ComStartup {
  ComStartup() {
    CoInitialize(nullptr);
    std::atexit([] { CoUninitialize(); });
  }
};
const ComStartup comStartup;

}  // namespace

AppShell* AppShell::currentApp = nullptr;
LONG AppShell::pauseCount = 0;
LONG AppShell::savedWindowStyle = 0;
RECT AppShell::savedWindowRect = {0, 0, 0, 0};
BOOL AppShell::previousWindowed = TRUE;
DWORD AppShell::frameCount = 0;
float AppShell::lastStatsTime = 0.0f;
float AppShell::framesPerSecond = 0.0f;

AppShell::AppShell()
    : framework(nullptr),
      active(FALSE),
      ready(FALSE),
      animating(TRUE),
      singleStep(FALSE),
      baseTime(0),
      stopTime(0),
      window(nullptr),
      deviceRecord(nullptr),
      directDraw(nullptr),
      direct3D(nullptr),
      device3D(nullptr),
      backBuffer(nullptr),
      leftBackBuffer(nullptr),
      title("Direct3D Application"),
      wantsDepthBuffer(FALSE),
      wantsStereo(FALSE),
      statsVisible(FALSE),
      confirmDevice(nullptr),
      initialWidth(kInitialWindowSize),
      initialHeight(kInitialWindowSize),
      startFullscreen(FALSE),
      startWidth(kStartWidth),
      startHeight(kStartHeight),
      startBitsPerPixel(kStartBits),
      fatalSentence(nullptr),
      fallbackSentence(nullptr),
      errorTexts(nullptr),
      endResult(S_OK) {
  std::memset(&backBufferDesc, 0, sizeof backBufferDesc);
  std::memset(&leftViewMatrix, 0, sizeof leftViewMatrix);
  std::memset(&rightViewMatrix, 0, sizeof rightViewMatrix);
  std::memset(&viewMatrix, 0, sizeof viewMatrix);
  currentApp = this;
}

HRESULT AppShell::setUpScene() {
  return S_OK;
}
HRESULT AppShell::buildDeviceResources() {
  return S_OK;
}
HRESULT AppShell::dropDeviceResources() {
  return S_OK;
}
HRESULT AppShell::drawScene() {
  return S_OK;
}
HRESULT AppShell::advanceScene(float) {
  return S_OK;
}
HRESULT AppShell::reloadSurfaces() {
  return S_OK;
}
HRESULT AppShell::tearDownScene() {
  return S_OK;
}

HRESULT AppShell::create(HINSTANCE instance, LPSTR) {
  const ConfirmDeviceHook enumeratedWith = confirmDevice;
  HRESULT result = enumerateDevices(confirmDevice);
  if (result < 0) {
    showError(result, ErrorKindFatal);
    return result;
  }

  result = selectDefaultDevice(&deviceRecord, 0);
  if (result < 0) {
    showError(result, ErrorKindFatal);
    return result;
  }

  result = setUpScene();
  if (result < 0) {
    showError(result, ErrorKindFatal);
    return result;
  }
  // The devices were enumerated before setUpScene ran: a filter set there came too late.
  if (confirmDevice != enumeratedWith)
    TRACE_MESSAGE(0,
                  "confirmDevice was set after the devices were enumerated and is ignored: "
                  "set it in the constructor");

  framework = new (std::nothrow) DisplayFramework;
  if (framework == nullptr) {
    showError(E_OUTOFMEMORY, ErrorKindFatal);
    return E_OUTOFMEMORY;
  }

  WNDCLASSA windowClass;
  std::memset(&windowClass, 0, sizeof windowClass);
  windowClass.style = 0;
  windowClass.lpfnWndProc = appWindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  // An application without an icon of its own gets the system's.
  windowClass.hIcon = FindResourceA(instance, MAKEINTRESOURCEA(IconMain), RT_GROUP_ICON) != nullptr
                          ? LoadIconA(instance, MAKEINTRESOURCEA(IconMain))
                          : LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kWindowClassName;
  RegisterClassA(&windowClass);

  // An application without a main menu gets a window without one.
  HMENU menu = FindResourceA(instance, MAKEINTRESOURCEA(MenuMain), RT_MENU) != nullptr
                   ? LoadMenuA(instance, MAKEINTRESOURCEA(MenuMain))
                   : nullptr;
  window =
      CreateWindowExA(0, kWindowClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                      CW_USEDEFAULT, initialWidth, initialHeight, nullptr, menu, instance, nullptr);
  UpdateWindow(window);

  result = initEnvironment();
  if (result < 0) {
    showError(result, ErrorKindFatal);
    cleanupEnvironment();
    return E_FAIL;
  }

  if (startFullscreen) {
    const int mode = findMode(deviceRecord, startWidth, startHeight, startBitsPerPixel);
    if (mode < 0) {
      TRACE_MESSAGE(0,
                    "The device lists no full-screen mode of the start size: staying in a window");
    } else {
      deviceRecord->modeIndex = static_cast<DWORD>(mode);
      deviceRecord->chosenMode = deviceRecord->modeList[mode];
      deviceRecord->useWindow = 0;
      // A failed switch has shown its box and closed the window.
      result = changeEnvironment();
      if (result < 0) return result;
    }
  }

  baseTime = timeGetTime();
  ready = TRUE;
  return S_OK;
}

int AppShell::run() {
  // The application's key table, or the framework's when it has none.
  const bool ownKeys =
      FindResourceA(nullptr, MAKEINTRESOURCEA(AccelMain), RT_ACCELERATOR) != nullptr;
  HACCEL accelerators =
      ownKeys ? LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(AccelMain))
              : CreateAcceleratorTableA(defaultKeys, sizeof defaultKeys / sizeof defaultKeys[0]);

  MSG msg;
  std::memset(&msg, 0, sizeof msg);
  msg.message = WM_NULL;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);

  while (msg.message != WM_QUIT) {
    BOOL got =
        active ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) : GetMessageA(&msg, nullptr, 0, 0);
    if (got != 0) {
      if (TranslateAcceleratorA(window, accelerators, &msg) == 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    } else if (active && ready) {
      // A failed frame ends the application without a message: the window's destruction cleans
      // up and posts the quit message.
      HRESULT result = renderFrame();
      if (result < 0) {
        endResult = result;
        DestroyWindow(window);
      }
    }
  }
  if (!ownKeys) DestroyAcceleratorTable(accelerators);
  return endResult < 0 ? 1 : static_cast<int>(msg.wParam);
}

LRESULT CALLBACK AppShell::appWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (currentApp != nullptr) return currentApp->handleMessage(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}
