// AppShell::showError: the one message box for a failure at start-up or at an environment change.
//
// The text is the code's own sentence (a code without one gets the generic text), then, by kind,
// the announcement that the application ends (error icon) or switches to the software device
// (warning icon). The box has no owner window and the application's title as caption. It only
// shows the box; ending the application or falling back is the caller's business.
#include "appshell/app_shell.h"

namespace {

struct ErrorText {
  HRESULT code;
  const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {E_OUTOFMEMORY, "Not enough memory!"},
    {EnumFailNoDirectDraw, "Could not create DirectDraw!"},
    {EnumFailEnumeration,
     "Enumeration failed. Your system may be in an\nunstable state and need to be rebooted"},
    {EnumFailSuggestRefRast,
     "Could not find any compatible devices.\n\nTry enabling the reference rasterizer using\n"
     "EnableRefRast.reg."},
    {EnumFailNoCompatible, "Could not find any compatible Direct3D\ndevices."},
    {FrameFailInit,
     "Generic initialization error.\n\nEnable debug output for detailed information."},
    {FrameFailNoDirectDraw, "No DirectDraw"},
    {FrameFailCoopLevel, "Could not set Cooperative Level"},
    {FrameFailNoDirect3D, "No Direct3D"},
    {FrameFailNoDevice, "Could not create the Direct3DDevice object."},
    {FrameFailNoZBuffer, "No ZBuffer"},
    {FrameFailZBufferDepth,
     "Invalid Z-buffer depth. Try switching modes\nfrom 16- to 32-bit (or vice versa)"},
    {FrameFailNoViewport, "No Viewport"},
    {FrameFailNoPrimary, "No primary"},
    {FrameFailNoClipper, "No Clipper"},
    {FrameFailDisplayMode, "Bad display mode"},
    {FrameFailNoBackBuffer, "No backbuffer"},
    {FrameFailRefCount,
     "A DDraw object has a non-zero reference\ncount (meaning it was not properly cleaned up)."},
    {FrameFailNoRenderTarget, "No render target"},
    {FrameFailDesktopDepth,
     "This sample requires a 16-bit (or higher) display mode\nto run in a window.\n\nPlease switch "
     "your desktop settings accordingly."},
    {DDERR_OUTOFVIDEOMEMORY, "There was insufficient video memory to use the\nhardware device."},
};

constexpr char kDefaultText[] =
    "Generic application error.\n\nEnable debug output for detailed information.";
constexpr char kChipsetSentence[] =
    "\nThe 3D hardware chipset may not support\nrendering in the current display mode.";
constexpr char kFatalSentence[] = "\n\nThis sample will now exit.";
constexpr char kFallbackSentence[] = "\n\nSwitching to software rasterizer.";

const char* errorText(const ErrorWording* own, HRESULT code) {
  for (; own != nullptr && own->text != nullptr; ++own)
    if (own->code == code) return own->text;
  for (const ErrorText& entry : kErrorTexts)
    if (entry.code == code) return entry.text;
  return kDefaultText;
}

// An application's words may be of any length: what does not fit the box's buffer is cut.
void appendTo(char* buffer, int size, const char* text) {
  const int used = lstrlenA(buffer);
  lstrcpynA(buffer + used, text, size - used);
}

}  // namespace

void AppShell::showError(HRESULT code, ErrorKind kind) {
  // The longest text the framework's own words build is under 200 characters.
  char buffer[512];
  lstrcpynA(buffer, errorText(errorTexts, code), sizeof buffer);

  if (code == FrameFailNoDevice && kind == ErrorKindSoftwareFallback)
    appendTo(buffer, sizeof buffer, kChipsetSentence);

  UINT icon = MB_ICONWARNING;
  if (kind == ErrorKindFatal) {
    appendTo(buffer, sizeof buffer, fatalSentence ? fatalSentence : kFatalSentence);
    icon = MB_ICONERROR;
  } else if (kind == ErrorKindSoftwareFallback) {
    appendTo(buffer, sizeof buffer, fallbackSentence ? fallbackSentence : kFallbackSentence);
  }

  MessageBoxA(nullptr, buffer, title, MB_OK | icon);
}
