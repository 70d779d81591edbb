/*
 * Keeps the one shared record of the screen and carries out changes to it: which mode is shown,
 * the display memory behind it and the video memory charged to each driver. Callers reach the
 * record through state(), which may also rebuild it from the profile. A mode change runs in a
 * fixed path: record it, log it, replace the display memory if there is any, mark surfaces lost,
 * then tell the host.
 */
#include "screen.h"

#include <algorithm>

#include "../machine/machine.h"
#include "pixel_format.h"
#include "surface.h"

namespace kestrova::ddraw {

namespace {
bool gone = false;
const ScreenState* theState = nullptr;

ScreenState fromProfile() {
  ScreenState fresh;
  const auto& d = machine().profile.desktop;
  fresh.desktop = DisplayMode{d.width, d.height, d.bpp, d.refresh};
  fresh.current = fresh.desktop;
  fresh.videoUsed.assign(machine().profile.drivers.size(), 0);
  fresh.surfaces.reserve(64);
  fresh.objects.reserve(16);
  return fresh;
}
}  // namespace

bool screenGone() {
  return gone;
}

ScreenState::~ScreenState() {
  // Temporaries returned by fromProfile() are destroyed too, after being moved from; only the
  // static record may mark the process as ending.
  if (this != theState) return;
  gone = true;
  // With gone already set, ~Surface leaves the registry alone, so deleting members of this list is
  // not disturbed by erasures.
  std::vector<Surface*> left = std::move(surfaces);
  for (Surface* s : left)
    if (!s->alive()) delete s;
}

ScreenState& state() {
  static ScreenState s;
  theState = &s;
  if (gone) return s;
  static const void* seenDrivers = nullptr;
  static ModeProfile seenDesktop;
  // A machine reset brings a new profile: start again from it, unless objects of the old one live.
  const Profile& profile = machine().profile;
  const ModeProfile& desktop = profile.desktop;
  // The address of the driver array stands for the profile's identity. A desktop that differs in
  // refresh rate alone does not count as new.
  bool changed = profile.drivers.data() != seenDrivers || desktop.width != seenDesktop.width ||
                 desktop.height != seenDesktop.height || desktop.bpp != seenDesktop.bpp;
  if (changed && s.objects.empty() && s.surfaces.empty() && s.clippers.empty()) {
    seenDrivers = profile.drivers.data();
    seenDesktop = desktop;
    s = fromProfile();
    machine().screen = ScreenSize{s.current.width, s.current.height};
  }
  return s;
}

void loseVideoSurfaces() {
  for (Surface* s : state().surfaces) s->loseIfVideo();
}

void notifyDisplay() {
  ScreenState& s = state();
  DisplayState ds;
  ds.width = s.current.width;
  ds.height = s.current.height;
  ds.bpp = s.current.bpp;
  // The owner stays recorded while another application holds the screen, so both conditions are
  // needed.
  ds.exclusive = s.exclusiveOwner != nullptr && !s.otherHolds;
  ds.window = ds.exclusive ? reinterpret_cast<uintptr_t>(s.exclusiveWindow) : 0;
  machine().host->displayChanged(ds);
}

static void allocateDisplay(ScreenState& s) {
  PixelFormat format = displayFormat(s.current.bpp).value_or(PixelFormat::Xrgb8888);
  int32_t w = int32_t(s.current.width), h = int32_t(s.current.height);
  int32_t pitch = pitchFor(format, w);
  s.displayMemory.assign(size_t(pitch) * size_t(h), 0);
  s.display = PixelBuffer{s.displayMemory.data(), w, h, pitch, format};
  // The assignment may move the block, which leaves earlier PixelBuffer copies pointing at old
  // memory; the counter changes with each allocation.
  ++s.displayGeneration;
}

bool setDisplayMode(const DisplayMode& mode) {
  ScreenState& s = state();
  // Refresh is not part of sameAs(): going from 60 to 75 Hz at the same size and depth updates the
  // number, but loses no surface and logs nothing.
  if (s.current.sameAs(mode)) {
    s.current.refresh = mode.refresh;
    return false;
  }
  s.current = mode;
  machine().screen = ScreenSize{mode.width, mode.height};
  machine().log.add({{"event", "displaymode"},
                     {"width", mode.width},
                     {"height", mode.height},
                     {"bpp", mode.bpp}});
  // Memory nobody has used yet is left unallocated; displayBuffer() makes it on demand in the mode
  // then current.
  if (!s.displayMemory.empty()) allocateDisplay(s);
  loseVideoSurfaces();
  notifyDisplay();
  return true;
}

PixelBuffer displayBuffer() {
  ScreenState& s = state();
  if (s.displayMemory.empty()) allocateDisplay(s);
  return s.display;
}

void returnToDesktop() {
  ScreenState& s = state();
  // The host hears of a real change from setDisplayMode(). If the desktop mode was already
  // showing, it must still be told that the holder of the screen may have changed.
  if (!setDisplayMode(s.desktop)) notifyDisplay();
}

uint64_t videoMemoryTotal(size_t driver) {
  const auto& drivers = machine().profile.drivers;
  return driver < drivers.size() ? drivers[driver].videoMemory : 0;
}

uint64_t videoMemoryFree(size_t driver) {
  ScreenState& s = state();
  uint64_t used = driver < s.videoUsed.size() ? s.videoUsed[driver] : 0;
  uint64_t total = videoMemoryTotal(driver);
  // Answering 0 here keeps the unsigned subtraction from wrapping when the use reaches or passes
  // the total.
  return used >= total ? 0 : total - used;
}

bool chargeVideoMemory(size_t driver, uint64_t bytes) {
  ScreenState& s = state();
  if (driver >= s.videoUsed.size()) s.videoUsed.resize(driver + 1, 0);
  // A refusal charges nothing, so only a successful charge may be refunded. With 8 MB in total and
  // 6 used, 3 more is refused while 2 fits and leaves 0.
  if (bytes > videoMemoryFree(driver)) return false;
  s.videoUsed[driver] += bytes;
  return true;
}

void refundVideoMemory(size_t driver, uint64_t bytes) {
  ScreenState& s = state();
  if (driver >= s.videoUsed.size()) return;
  // The refund is capped at what is recorded, so the unsigned count stops at 0.
  s.videoUsed[driver] -= std::min(bytes, s.videoUsed[driver]);
}

}  // namespace kestrova::ddraw
