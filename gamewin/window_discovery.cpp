// Matching rules of window discovery.
#include "gamewin/window_discovery.h"

#include <algorithm>
#include <optional>

#include "board/reading/board_geometry.h"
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

bool TextContains(std::string_view title, std::string_view titleFragment) {
  TextValue wrapped;
  wrapped.reserve(title.size() + 2);
  wrapped += '\'';
  wrapped += title;
  wrapped += '\'';
  return FindText(wrapped, titleFragment) != -1;
}

// The GBK title first; a reading in another code page is the same title as
// the game gave it, matched by the same rule.
bool TitleContains(const WindowEntry& window, std::string_view titleFragment) {
  return TextContains(window.title, titleFragment) ||
         std::any_of(window.titleReadings.begin(), window.titleReadings.end(),
                     [&](const TextValue& reading) { return TextContains(reading, titleFragment); });
}

// Where the cells lie in a window's outer rectangle, measured from its
// top-left corner.
constexpr PixelPoint kBoardAreaStart = CellSampleOrigin(1, 1);
constexpr PixelPoint kBoardAreaEnd = {CellSampleOrigin(kBoardColumns, kBoardRows).x + kCellSampleWidth,
                                      CellSampleOrigin(kBoardColumns, kBoardRows).y + kCellSampleHeight};

// Coordinates of windows far off the screen may lie near the ends of the
// 32-bit range: the sums are taken in 64 bits.
bool Overlap(int64_t left, int64_t top, int64_t right, int64_t bottom, const PixelRect& screen) {
  return std::max<int64_t>(left, screen.left) < std::min(right, screen.Right()) &&
         std::max<int64_t>(top, screen.top) < std::min(bottom, screen.Bottom());
}

// Whether the window passes every non-empty criterion. A stand-in carries
// the hung game's title, but clicks posted to it never reach the game and its
// picture is a faded copy: it passes no search.
bool Matches(const WindowEntry& window, const std::vector<ProcessEntry>& processes, std::string_view processName,
             const TextValue& lowerProcessName, std::string_view className, std::string_view titleFragment) {
  return !window.standIn && (processName.empty() || OwnedByProcessNamed(window, processes, lowerProcessName)) &&
         (className.empty() || window.className == className) &&
         (titleFragment.empty() || TitleContains(window, titleFragment));
}

}  // namespace

bool CanShowBoard(const WindowEntry& window, const std::vector<PixelRect>& screens) {
  if (!window.visible || window.cloaked || window.minimised) return false;
  const PixelRect& r = window.screenRect;
  const int64_t left = int64_t{r.left} + kBoardAreaStart.x, top = int64_t{r.top} + kBoardAreaStart.y;
  const int64_t right = std::min(r.Right(), int64_t{r.left} + kBoardAreaEnd.x);
  const int64_t bottom = std::min(r.Bottom(), int64_t{r.top} + kBoardAreaEnd.y);
  return std::any_of(screens.begin(), screens.end(),
                     [&](const PixelRect& screen) { return Overlap(left, top, right, bottom, screen); });
}

int32_t FirstMatchingWindow(const std::vector<ProcessEntry>& processes, const std::vector<WindowEntry>& windows,
                            std::string_view processName, std::string_view className, std::string_view titleFragment,
                            const std::vector<PixelRect>& screens) {
  const TextValue lowerProcessName = ToLower(processName);
  std::optional<int32_t> firstVisible, firstHidden;
  for (const WindowEntry& window : windows) {
    if (!Matches(window, processes, processName, lowerProcessName, className, titleFragment)) continue;
    if (CanShowBoard(window, screens)) return window.handle;
    // A cloaked window shows nothing, as a hidden one.
    std::optional<int32_t>& first = window.visible && !window.cloaked ? firstVisible : firstHidden;
    if (!first) first = window.handle;
  }
  return firstVisible ? *firstVisible : firstHidden.value_or(-1);
}

int32_t SearchTopLevelWindows(WindowLister& lister, std::string_view processName, std::string_view className,
                           std::string_view titleFragment) {
  if (processName.empty() && className.empty() && titleFragment.empty()) return -1;
  std::vector<ProcessEntry> processes;
  std::vector<WindowEntry> windows;
  if (!processName.empty()) lister.ReadProcesses(processes);
  const TextValue lowerProcessName = ToLower(processName);
  // Read when the first window passes: a desktop without the game costs no
  // screen list.
  std::vector<PixelRect> screens;
  bool screensRead = false;
  const WindowFields fields{
      .processId = !processName.empty(),
      .className = !className.empty(),
      .title = !titleFragment.empty(),
      .keep = [&](const WindowEntry& window) {
        return Matches(window, processes, processName, lowerProcessName, className, titleFragment);
      },
      .last = [&](const WindowEntry& window) {
        // `keep` saw the window before the lister read whether it is a
        // stand-in: one must not end the listing above the game it stands for.
        if (window.standIn) return false;
        if (!screensRead) {
          lister.ReadScreens(screens);
          screensRead = true;
        }
        return CanShowBoard(window, screens);
      }};
  lister.ReadTopLevelWindows(windows, false, fields);
  return FirstMatchingWindow(processes, windows, processName, className, titleFragment, screens);
}

}  // namespace tavi
