// The Windows program host: start-up of the process, the exit sequence with
// its exit routine, the hidden HostWindow that takes end requests from other
// threads, and the runtime-error message box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

namespace tavi {

// Message sent to HostWindow by EndProgram on a thread other than the
// user-interface thread; wParam carries the exit code.
inline constexpr UINT kEndProgramMessage = 0x83E7;

// What a layer above the host needs done at the host's fixed moments: `start`
// at the end of InitializeHost, once HostWindow exists; `end` in the exit
// sequence, after the exit routine. Either may be null. The host never names
// those layers: the program hands their steps to InitializeHost.
struct HostStep {
  void (*start)() = nullptr;
  void (*end)() = nullptr;
};

// First step of the program: installs the runtime-error box, starts the
// component object services, makes the executable's directory the current
// directory, creates HostWindow on this thread (which becomes the
// user-interface thread), then runs the start of each of `steps` in order
// and keeps them for the exit sequence. A second call does nothing.
void InitializeHost(std::span<const HostStep> steps = {});

// The routine the exit sequence calls once at a normal end; a later call
// replaces it, null removes it. A runtime error never runs it.
void SetExitRoutine(void (*routine)());

// The routine the exit sequence would call now; null when none is registered.
void (*RegisteredExitRoutine())();

// Ends the process with `exitCode`. On the user-interface thread it runs the
// exit sequence: the exit routine once, the end of each step handed to
// InitializeHost in the same order, the modules of the late-bound functions released,
// HostWindow destroyed, the component object services ended. On any other
// thread it hands the code to the user-interface thread through
// kEndProgramMessage and ends the process at once.
[[noreturn]] void EndProgram(int32_t exitCode);

// The hidden top-level window of the host (empty caption); null before
// InitializeHost and after the exit sequence has destroyed it.
HWND HostWindow();

// The thread that called InitializeHost; 0 before.
DWORD UserInterfaceThreadId();

// True once the exit sequence has begun.
bool HostShuttingDown();

// The executable's directory (no trailing "\") and file name, GBK.
const std::string& ProgramDirectory();
const std::string& ProgramFileName();

// The runtime-error hook InitializeHost installs: shows `report` (GBK) in a
// message box captioned "错误" with no owner, the stop icon and OK, then
// forgets the exit routine and ends the process with -1, from any thread.
[[noreturn]] void ShowRuntimeErrorAndExit(const std::string& report);

// Allocation failures: this file also replaces the global operator new, so
// that every failed allocation of the program reports "分配 %d 字节内存失败!"
// with the byte count as a runtime error and never returns; the nothrow
// forms return null. The replacement lives in the same object file as
// InitializeHost on purpose: a static library's object is linked only when
// something it defines is referenced, and every program references that.

}  // namespace tavi
