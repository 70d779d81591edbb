// AppShell::handleMessage: keeps the application's flags in step with its window (minimised,
// moved, resized, painted, in a menu, in a move or size loop, suspended), keeps the cursor and the
// frame out of the way in full screen, and carries out the six menu commands. Also the About
// dialog's procedure.
//
// Everything not handled here, and most of what is, ends in DefWindowProcA.
#include "appshell/app_shell.h"

#include "appbase/resource_ids.h"
#include "d3dframe/d3dframe.h"

namespace {

// The smallest outer size the user can drag the window to.
constexpr LONG kMinimumTrackSize = 100;

bool isWindowed(const DeviceRecord* record) {
  return record == nullptr || record->useWindow != 0;
}

bool isSwallowedInFullscreen(WPARAM command) {
  return command == SC_SIZE || command == SC_MOVE || command == SC_MAXIMIZE ||
         command == SC_MONITORPOWER;
}

}  // namespace

LRESULT AppShell::handleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      cleanupEnvironment();
      PostQuitMessage(0);
      return 0;

    case WM_MOVE:
      if (framework != nullptr && active && ready && isWindowed(deviceRecord)) {
        framework->move(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      }
      break;

    case WM_SIZE:
      active = (wParam == SIZE_MAXHIDE || wParam == SIZE_MINIMIZED) ? FALSE : TRUE;
      if (active && ready && isWindowed(deviceRecord)) {
        ready = FALSE;
        // A failed change has shown its message and closed the window.
        if (changeEnvironment() < 0) return 0;
        ready = TRUE;
      }
      break;

    case WM_PAINT:
      if (framework != nullptr && !ready) {
        if (isWindowed(deviceRecord)) {
          framework->showFrame();  // the last picture again
        } else {
          framework->flipToGdi(TRUE);
        }
      }
      break;

    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;

    case WM_SETCURSOR:
      if (active && ready && !isWindowed(deviceRecord)) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;

    case WM_GETMINMAXINFO: {
      MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info != nullptr) {
        info->ptMinTrackSize.x = kMinimumTrackSize;
        info->ptMinTrackSize.y = kMinimumTrackSize;
      }
      break;
    }

    case WM_CONTEXTMENU: {
      // An application without a context menu shows none.
      if (FindResourceA(nullptr, MAKEINTRESOURCEA(MenuContext), RT_MENU) == nullptr) break;
      HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(MenuContext));
      HMENU submenu = GetSubMenu(menu, 0);
      // The chosen item arrives later as WM_COMMAND.
      TrackPopupMenuEx(submenu, TPM_VERTICAL, LOWORD(lParam), HIWORD(lParam), hWnd, nullptr);
      break;
    }

    case WM_NCHITTEST:
      if (!isWindowed(deviceRecord)) return HTCLIENT;
      break;

    case WM_COMMAND:
      if (handleCommand(hWnd, LOWORD(wParam))) return 0;
      break;

    case WM_SYSCOMMAND:
      if (isSwallowedInFullscreen(wParam) && !isWindowed(deviceRecord)) return 1;
      break;

    case WM_ENTERMENULOOP:
      pause(TRUE);
      break;

    case WM_EXITMENULOOP:
      pause(FALSE);
      break;

    case WM_POWERBROADCAST:
      if (wParam == PBT_APMQUERYSUSPEND) return onSuspendQuery(lParam);
      if (wParam == PBT_APMRESUMESUSPEND) return onResume(lParam);
      break;

    case WM_ENTERSIZEMOVE:
      if (animating) stopTime = timeGetTime();
      break;

    case WM_EXITSIZEMOVE:
      if (animating) baseTime += timeGetTime() - stopTime;
      break;

    default:
      break;
  }
  return DefWindowProcA(hWnd, message, wParam, lParam);
}

INT_PTR CALLBACK AppShell::aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    EndDialog(dialog, IDOK);
  return FALSE;
}

// The six menu and accelerator commands. TRUE when the command is done with (no default
// handling follows).
BOOL AppShell::handleCommand(HWND hWnd, WORD command) {
  switch (command) {
    case CmdAbout: {
      pause(TRUE);
      HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hWnd, GWLP_HINSTANCE));
      DialogBoxParamA(module, MAKEINTRESOURCEA(DialogAbout), hWnd, aboutDialogProc, 0);
      pause(FALSE);
      return TRUE;
    }

    case CmdChangeDevice:
      if (active && ready) {
        pause(TRUE);
        if (promptDeviceChange(&deviceRecord) >= 0) {
          // On failure the window is already gone: nothing to resume.
          if (changeEnvironment() < 0) return TRUE;
        }
        pause(FALSE);
      }
      return TRUE;

    case CmdToggleFullscreen:
      if (active && ready) {
        ready = FALSE;
        deviceRecord->useWindow = deviceRecord->useWindow ? 0 : 1;
        if (changeEnvironment() >= 0) ready = TRUE;
      }
      return TRUE;

    case CmdToggleAnimation:
      animating = animating ? FALSE : TRUE;
      if (animating) {
        baseTime += timeGetTime() - stopTime;
        // Started while paused: the pause goes on holding the clock from now, so that its
        // release does not add again the time the stop has just given back.
        if (pauseCount > 0) stopTime = timeGetTime();
      } else {
        stopTime = timeGetTime();
      }
      return FALSE;

    case CmdSingleStep:
      // A stopped animation moves on by exactly 100 ms; a running one stops where it is.
      if (!animating) baseTime += timeGetTime() - (stopTime + 100);
      stopTime = timeGetTime();
      animating = FALSE;
      singleStep = TRUE;
      return FALSE;

    case CmdExit:
      SendMessageA(hWnd, WM_CLOSE, 0, 0);
      return TRUE;

    default:
      return FALSE;
  }
}
