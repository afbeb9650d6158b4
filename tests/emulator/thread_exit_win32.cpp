// emulator-thread-exit.exe: 32-bit Wine under qemu-user dies as threads end
// and start, shown with no code of the tool. Built for x86_64, under wine64, it
// ends with 0.
//
// Each round: a window timer of 10 ms counts 40 of its ticks; from its first
// to its 21st, a 1 ms multimedia timer posts ticks to the window, one waiting
// at a time, and the third tick pumps messages for 30 ms inside itself; a
// second thread waits on an event meanwhile and ends with the round. The
// first round runs in a message loop of its own, the second inside a message
// box's. As 32-bit code under qemu-user, some processes die within a few
// rounds or a few dozen with "qemu: uncaught target signal 11" as a thread
// ends or starts: glibc's pthread_exit, ending a thread, unwinds its stack
// through Wine's thread exit and goes astray (into Wine's system-call return
// with a stack pointer that is no system-call frame, or into a return
// address that is no code), or a thread finds its Wine thread data null
// while the next one is created; Wine's fault handler then faults in turn.
// Argument: the number of rounds (default 5). One line per round.
#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr UINT kTick = WM_APP + 1;
constexpr UINT_PTR kYardstick = 1;

struct Round {
  HWND window = nullptr;
  UINT timer = 0;
  std::atomic<bool> waiting{false};
  int ticks = 0;
  int yardsticks = 0;
  bool inBox = false;
};
Round* current = nullptr;

void CALLBACK OnPeriod(UINT, UINT, DWORD_PTR context, DWORD_PTR, DWORD_PTR) {
  auto& round = *reinterpret_cast<Round*>(context);
  if (!round.waiting.exchange(true)) PostMessageW(round.window, kTick, 0, 0);
}

void StopTicks(Round& round) {
  if (round.timer != 0) timeKillEvent(round.timer);
  round.timer = 0;
}

BOOL CALLBACK PressOk(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32770") != 0) return TRUE;
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

// A modal loop inside a tick, as a handler that shows a box would run.
void PumpFor(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  MSG message;
  while (GetTickCount() < end) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(1);
  }
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Round* round = current;
  if (round != nullptr && message == kTick) {
    if (++round->ticks == 3) PumpFor(30);
    round->waiting = false;
    return 0;
  }
  if (round != nullptr && message == WM_TIMER && wParam == kYardstick) {
    ++round->yardsticks;
    if (round->yardsticks == 1) {
      round->timer = timeSetEvent(1, 1, &OnPeriod, reinterpret_cast<DWORD_PTR>(round),
                                  TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    } else if (round->yardsticks == 21) {
      StopTicks(*round);
    } else if (round->yardsticks == 41) {
      KillTimer(window, kYardstick);
      if (round->inBox) {
        EnumThreadWindows(GetCurrentThreadId(), &PressOk, 0);
      } else {
        PostQuitMessage(0);
      }
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int RunRound(HWND window, bool inBox) {
  Round round;
  round.window = window;
  round.inBox = inBox;
  current = &round;
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread waiter([done] { WaitForSingleObject(done, 20000); });
  SetTimer(window, kYardstick, 10, nullptr);
  if (inBox) {
    MessageBoxW(nullptr, L"ticking", L"emulator", MB_OK);
  } else {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }
  StopTicks(round);
  SetEvent(done);
  waiter.join();
  CloseHandle(done);
  current = nullptr;
  return round.ticks;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"EmulatorThreadExit";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"EmulatorThreadExit", L"emulator", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  for (int round = 1; round <= rounds; ++round) {
    const int ownLoop = RunRound(window, false);
    const int boxLoop = RunRound(window, true);
    std::printf("round %d: %d ticks in our loop, %d in a message box's\n", round, ownLoop, boxLoop);
    std::fflush(stdout);
  }
  DestroyWindow(window);
  return 0;
}
