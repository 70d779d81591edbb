// A warmed-up frame of the demo allocates nothing: the program runs on the headless host, and
// after a warm-up a counting hook sees every heap allocation (malloc and its relatives, and with
// them operator new) across exactly 100 presented frames, from the present of one frame to the
// present of the hundredth after it: the loop's polling, the clock, the scene, the overlay's text
// and the presentation all fall inside.
#include <gtest/gtest.h>
#include <malloc.h>

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/host/common/apply_action.h"
#include "platform/host/headless/headless_host.h"
#include "platform/machine/machine.h"

namespace {
// Plain globals: the program runs on this one thread.
bool counting = false;
long allocations = 0;

[[maybe_unused]] void noteAllocation() {
  if (counting) ++allocations;
}

// Allocations are seen through these, so that the compiler cannot pair a malloc with its free
// and leave both out.
void* volatile kept[3];
}  // namespace

// AddressSanitizer brings its own allocator, which these replacements would bypass: under it the
// counting tests are skipped (the ordinary build runs them).
#ifndef __SANITIZE_ADDRESS__
constexpr bool kCanCount = true;

// glibc's own allocator behind the replacements.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

// Every allocation in the process (the platform, FreeType, libpng, the C++ library) comes through
// here; operator new reaches malloc through the C++ library.
extern "C" {
void* malloc(size_t size) {
  noteAllocation();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  noteAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  noteAllocation();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  noteAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  noteAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  noteAllocation();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  __libc_free(p);
}
}

// Replaced as well, so that no inline or static copy of the C++ library's can bypass the count.
__attribute__((noinline)) void* operator new(std::size_t size) {
  if (void* p = malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size) {
  if (void* p = malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
  free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
  free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept {
  free(p);
}
#else
constexpr bool kCanCount = false;
#endif

namespace {

using namespace kestrova;

constexpr uint32_t kWarmupFrames = 30;
constexpr uint32_t kCountedFrames = 100;

// Counts allocations from the present of the last warm-up frame to the present of the 100th
// frame after it, then closes the window as a user would.
class CountingHost : public headless::HeadlessHost {
 public:
  CountingHost() : HeadlessHost(options(), {}) {}

  static headless::Options options() {
    headless::Options o;
    o.frames = 100000;  // the window is closed long before
    o.stepMs = 16;
    o.quiet = true;
    return o;
  }

  void framePresented(const PresentedFrame& frame) override {
    counting = false;
    HeadlessHost::framePresented(frame);
    const uint32_t n = framesPresented();
    if (n == 1) {
      width = frame.visible.width();
      height = frame.visible.height();
      bpp = bitsPerPixel(frame.screen.format);
      fullscreen = frame.fullscreen;
    }
    if (n == kWarmupFrames) {
      startupAllocations = allocations;
      allocations = 0;
      countedFrames = 0;
    } else if (n > kWarmupFrames && n <= kWarmupFrames + kCountedFrames) {
      ++countedFrames;
    }
    if (n == kWarmupFrames + kCountedFrames) {
      UserAction close;
      close.kind = UserAction::Kind::Close;
      applyUserAction(close);
      return;
    }
    counting = n >= kWarmupFrames && n < kWarmupFrames + kCountedFrames;
  }

  long startupAllocations = 0;
  uint32_t countedFrames = 0;
  int width = 0, height = 0, bpp = 0;
  bool fullscreen = false;
};

struct DemoRun {
  long startupAllocations = 0;
  long frameAllocations = 0;
  uint32_t countedFrames = 0;
  int width = 0, height = 0, bpp = 0;
  bool fullscreen = false;
};

DemoRun runDemo(const Profile& profile) {
  Machine& m = machine();
  m.reset(profile);
  m.clock.set(0);
  CountingHost host;
  m.setHost(&host);
  // Start-up allocates (the device table, surfaces, the font): the hook must see that.
  allocations = 0;
  counting = true;
  static char commandLine[] = "";
  WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  counting = false;
  m.setHost(nullptr);
  DemoRun run;
  run.startupAllocations = host.startupAllocations;
  run.frameAllocations = allocations;
  run.countedFrames = host.countedFrames;
  run.width = host.width;
  run.height = host.height;
  run.bpp = host.bpp;
  run.fullscreen = host.fullscreen;
  return run;
}

TEST(FrameAllocation, TheHookSeesAllocations) {
  if (!kCanCount) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  allocations = 0;
  counting = true;
  kept[0] = malloc(16);
  kept[1] = new int(3);
  kept[2] = calloc(2, 8);
  counting = false;
  free(kept[0]);
  delete static_cast<int*>(kept[1]);
  free(kept[2]);
  EXPECT_EQ(allocations, 3);
}

TEST(FrameAllocation, FullScreenFramesOfTheDemoAllocateNothing) {
  if (!kCanCount) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  DemoRun run = runDemo(Profile::builtinDefault());
  ASSERT_EQ(run.countedFrames, kCountedFrames) << "the program ended before the counted frames";
  EXPECT_GT(run.startupAllocations, 0) << "the hook saw nothing of the start-up";
  EXPECT_TRUE(run.fullscreen);
  EXPECT_EQ(run.width, 800);
  EXPECT_EQ(run.height, 600);
  EXPECT_EQ(run.bpp, 16);
  EXPECT_EQ(run.frameAllocations, 0) << "heap allocations in " << kCountedFrames << " frames";
}

TEST(FrameAllocation, WindowedFramesOfTheDemoAllocateNothing) {
  if (!kCanCount) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  // Without an 800 x 600 x 16 mode the demo stays in its window and presents by a blit.
  Profile profile = Profile::builtinDefault();
  for (auto& driver : profile.drivers)
    std::erase_if(driver.modes, [](const ModeProfile& m) { return m.bpp == 16; });
  DemoRun run = runDemo(profile);
  ASSERT_EQ(run.countedFrames, kCountedFrames) << "the program ended before the counted frames";
  EXPECT_FALSE(run.fullscreen);
  EXPECT_EQ(run.frameAllocations, 0) << "heap allocations in " << kCountedFrames << " frames";
}

}  // namespace
