// Opening a HyperLinker's target: the shell's "open" verb, else the program
// registered for ".htm" files, started directly with the target as one
// argument that nothing in it can break out of.
#pragma once

#include <string>
#include <string_view>

namespace tavi::forms {

// True when either way opened `target`.
bool OpenLinkTarget(const std::wstring& target);

// The ".htm" way alone: the registered class's "shell\open\command", cut at
// its "%1", its program started with CreateProcessW (never a shell) and the
// target appended as one quoted argument. False when nothing is registered
// or the program cannot be started.
bool OpenWithHtmProgram(const std::wstring& target);

// The registered command line up to its target placeholder: cut before the
// opening quote of the first "%1" in double quotes, else at the first %1;
// with neither, the whole line.
std::wstring CutAtTargetPlaceholder(std::wstring_view command);

}  // namespace tavi::forms
