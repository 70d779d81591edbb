// The frame cycle (renderFrame), the pause nesting and the two power hooks built on it.
//
// The animation clock is baseTime/stopTime on the timeGetTime scale with the flags animating and
// singleStep. Every difference is taken in unsigned 32-bit arithmetic, so the clock keeps working
// when the millisecond counter wraps. Holding the clock stores the time in stopTime; releasing it
// moves baseTime on by the time held. The commands that move the clock are in
// message_handler.cpp.
//
// A frame allocates nothing and shows no message: every failure goes back to the loop.
#include "appshell/app_shell.h"
#include "appshell/seconds.h"

#include "d3dframe/d3dframe.h"

HRESULT AppShell::renderFrame() {
  if (framework == nullptr) return FrameFailNotReady;

  HRESULT result = directDraw->TestCooperativeLevel();
  if (result < 0) {
    switch (result) {
      case DDERR_NOEXCLUSIVEMODE:
      case DDERR_EXCLUSIVEMODEALREADYSET:
        // Another application holds the display: skip the frame, leave the clock alone.
        return S_OK;
      case DDERR_WRONGMODE:
        // The desktop mode changed under us: a window can rebuild, full screen cannot.
        if (deviceRecord->useWindow) return changeEnvironment();
        return DDERR_WRONGMODE;
      default:
        return result;
    }
  }

  DWORD elapsed = timeGetTime() - baseTime;
  float seconds = millisecondsToSeconds(elapsed);

  if (animating || singleStep) {
    result = advanceScene(seconds);
    if (result < 0) return result;
    singleStep = FALSE;
  }

  if (wantsStereo && deviceRecord->useStereo && !deviceRecord->useWindow) {
    device3D->SetTransform(D3DTRANSFORMSTATE_VIEW, &leftViewMatrix);
    result = device3D->SetRenderTarget(leftBackBuffer, 0);
    if (result < 0) return result;
    result = drawScene();
    if (result < 0) return result;

    device3D->SetTransform(D3DTRANSFORMSTATE_VIEW, &rightViewMatrix);
    result = device3D->SetRenderTarget(backBuffer, 0);
    if (result < 0) return result;
    result = drawScene();
    if (result < 0) return result;
  } else {
    if (wantsStereo) device3D->SetTransform(D3DTRANSFORMSTATE_VIEW, &viewMatrix);
    result = drawScene();
    if (result < 0) return result;
  }

  if (statsVisible) showStats();

  result = framework->showFrame();
  if (result >= 0) return S_OK;
  if (result == DDERR_SURFACELOST) {
    framework->restoreSurfaces();
    reloadSurfaces();
    return S_OK;
  }
  return result;
}

void AppShell::pause(BOOL pausing) {
  pauseCount += pausing ? 1 : -1;
  ready = (pauseCount == 0);

  if (pausing && pauseCount == 1) {
    // In full screen, bring the window system's surface to the front so menus and dialogs show.
    if (framework != nullptr) framework->flipToGdi(TRUE);
    if (animating) stopTime = timeGetTime();
  }

  if (pauseCount == 0 && animating) baseTime += timeGetTime() - stopTime;
}

LRESULT AppShell::onSuspendQuery(LPARAM) {
  pause(TRUE);
  return TRUE;
}

LRESULT AppShell::onResume(LPARAM) {
  pause(FALSE);
  return TRUE;
}
