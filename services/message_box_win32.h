// ShowMessageBox: a message box of the program, GBK texts in, the button
// that closed it out.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavi {

// Shows `message` in a box with no owner and waits for it to close; the
// box's own loop keeps dispatching this thread's messages meanwhile.
// `flags` are MessageBox flags (0 when left out); the task-modal bit 0x2000
// is added unless the system-modal bit 0x1000 is set. `caption` defaults to
// "信息：". Returns the button: OK 0, Cancel 1, Abort 2, Retry 3, Ignore 4,
// Yes 5, No 6, anything else 0.
int32_t ShowMessageBox(std::string_view message, std::optional<int32_t> flags = {},
                       std::optional<std::string_view> caption = {});
// A C string is a text too (without this it would convert to bool).
int32_t ShowMessageBox(const char* message, std::optional<int32_t> flags = {},
                       std::optional<std::string_view> caption = {});
// An integer shows as signed decimal.
int32_t ShowMessageBox(int32_t message, std::optional<int32_t> flags = {},
                       std::optional<std::string_view> caption = {});
// A logical shows as "真" or "假".
int32_t ShowMessageBox(bool message, std::optional<int32_t> flags = {},
                       std::optional<std::string_view> caption = {});

}  // namespace tavi
