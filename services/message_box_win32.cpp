// ShowMessageBox through MessageBoxW, with the program's GBK texts converted
// explicitly (the ANSI box would depend on the system's code page).
#include "services/message_box_win32.h"

#include <windows.h>

#include "host/gbk_win32.h"
#include "services/service_texts.h"
#include "services/text_commands.h"

namespace tavi {
namespace {

// Each answer is the system's button id less one: IDYES, 6, gives 5. A failed box returns 0 from
// MessageBoxW and lands in the default, so the caller sees the same 0 as for OK.
int32_t ButtonNumber(int pressed) {
  switch (pressed) {
    case IDOK: return 0;
    case IDCANCEL: return 1;
    case IDABORT: return 2;
    case IDRETRY: return 3;
    case IDIGNORE: return 4;
    case IDYES: return 5;
    case IDNO: return 6;
    default: return 0;
  }
}

}  // namespace

int32_t ShowMessageBox(std::string_view message, std::optional<int32_t> flags,
                       std::optional<std::string_view> caption) {
  UINT style = static_cast<UINT>(flags.value_or(0));
  // The box has no owner window to disable, so task-modal blocks the calling thread's top-level
  // windows instead. Flags of 4 (MB_YESNO) become 0x2004.
  if (!(style & MB_SYSTEMMODAL)) style |= MB_TASKMODAL;
  const std::wstring text = GbkToWide(message);
  const std::wstring title = GbkToWide(caption.value_or(texts::kDefaultBoxCaption));
  return ButtonNumber(MessageBoxW(nullptr, text.c_str(), title.c_str(), style));
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// standard conversion. Null becomes empty text because a string_view must not be built from it.
int32_t ShowMessageBox(const char* message, std::optional<int32_t> flags, std::optional<std::string_view> caption) {
  return ShowMessageBox(std::string_view(message ? message : ""), flags, caption);
}

int32_t ShowMessageBox(int32_t message, std::optional<int32_t> flags, std::optional<std::string_view> caption) {
  return ShowMessageBox(std::string_view(ToText(message)), flags, caption);
}

// An exact match for bool, which would otherwise promote to int32_t and be shown through the
// number overload.
int32_t ShowMessageBox(bool message, std::optional<int32_t> flags, std::optional<std::string_view> caption) {
  return ShowMessageBox(std::string_view(ToText(message)), flags, caption);
}

}  // namespace tavi
