// Matching rules of window discovery.
#include "gamewin/window_discovery.h"

#include <optional>

#include "services/text_commands.h"

namespace tavi {
namespace {

bool OwnedByProcessNamed(const WindowEntry& window, const std::vector<ProcessEntry>& processes,
                         const TextValue& lowerProcessName) {
  // A name may belong to several processes; only the one that owns the window counts.
  for (const ProcessEntry& process : processes) {
    if (process.processId == window.processId && ToLower(process.executableName) == lowerProcessName) return true;
  }
  return false;
}

bool TitleContains(const WindowEntry& window, std::string_view titleFragment) {
  TextValue wrapped;
  wrapped.reserve(window.title.size() + 2);
  wrapped += '\'';
  wrapped += window.title;
  wrapped += '\'';
  return FindText(wrapped, titleFragment) != -1;
}

}  // namespace

int32_t FirstMatchingWindow(const std::vector<ProcessEntry>& processes, const std::vector<WindowEntry>& windows,
                            std::string_view processName, std::string_view className,
                            std::string_view titleFragment) {
  const TextValue lowerProcessName = ToLower(processName);
  std::optional<int32_t> firstHidden;
  for (const WindowEntry& window : windows) {
    if (!processName.empty() && !OwnedByProcessNamed(window, processes, lowerProcessName)) continue;
    if (!className.empty() && window.className != className) continue;
    if (!titleFragment.empty() && !TitleContains(window, titleFragment)) continue;
    if (window.visible) return window.handle;
    if (!firstHidden) firstHidden = window.handle;
  }
  return firstHidden.value_or(-1);
}

int32_t SearchTopLevelWindows(WindowLister& lister, std::string_view processName, std::string_view className,
                           std::string_view titleFragment) {
  if (processName.empty() && className.empty() && titleFragment.empty()) return -1;
  std::vector<ProcessEntry> processes;
  std::vector<WindowEntry> windows;
  if (!processName.empty()) lister.ReadProcesses(processes);
  const WindowFields fields{.processId = !processName.empty(), .className = !className.empty(),
                            .title = !titleFragment.empty()};
  lister.ReadTopLevelWindows(windows, false, fields);
  return FirstMatchingWindow(processes, windows, processName, className, titleFragment);
}

}  // namespace tavi
