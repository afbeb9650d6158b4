// tavi.exe: hands over to the entry routine and ends through the host's exit
// sequence, which runs the exit routine once.
#include <windows.h>

#include "app/application_win32.h"
#include "host/host_win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { tavi::EndProgram(tavi::ProgramEntry()); }
