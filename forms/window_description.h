// Windows described as data: the program lists its windows and their controls
// as plain structs, and names its event handlers in a table; the window layer
// turns a description into a live window and calls the handlers by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "services/pixel_rect.h"

namespace tavi {

// A colour with red in bits 0-7, green in 8-15 and blue in 16-23.
using Colour = uint32_t;
constexpr Colour Rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<Colour>(red) | static_cast<Colour>(green) << 8 | static_cast<Colour>(blue) << 16;
}
// The system's own colour for the place it stands: the button-face colour for
// a background, the window-text colour for a text.
inline constexpr Colour kDefaultColour = 0xFF000000u;

enum class UnitType { kLabel, kEditBox, kButton, kHyperLinker, kTimer };

// What a window or control can report to the program. Which unit fires what:
//   window: kCreated, kLoadCompleted, kFirstShown (in that order, inside
//           LoadStartWindow), kCloseQuery, kDestroying, kSystemMenuItem
//   Label: kFeedback (wParam, lParam of message 0x8075)
//   Button: kClicked; Timer: kTick; EditBox and HyperLinker fire nothing.
enum class UnitEvent {
  kCreated,         // the window and its controls exist; no arguments
  kLoadCompleted,   // after kCreated, when the window still exists
  kFirstShown,      // after kLoadCompleted, when the window still exists
  kCloseQuery,      // a close request: a result of 0 keeps the window open
  kDestroying,      // the window is being destroyed
  kSystemMenuItem,  // one of its SystemMenuItems was chosen: its command id, then 1 ticked or 0 unticked (or plain)
  kClicked,
  kFeedback,
  kTick,
};
inline constexpr size_t kUnitEventCount = static_cast<size_t>(UnitEvent::kTick) + 1;

// One event of a unit bound to a handler by the handler's name.
struct EventBinding {
  UnitEvent event;
  std::string_view handler;
};

enum class HorizontalAlignment { kLeft, kCentre, kRight };
enum class Border { kNone, kSunken /* the client-edge frame */ };
enum class ScrollBars { kNone, kVertical, kHorizontal, kBoth };
enum class FrameKind {
  kNone,     // no frame and no title bar
  kFixed,    // title bar with system menu and close button; not resizable
  kSizable,  // as kFixed, with a sizing border
};

// One control. Every field has the default a plain control of its kind
// wants; the comment says which unit types read it, the others ignore it.
// Texts are GBK.
struct ControlDescription {
  std::string_view name{};  // stored name, unique in its window; how references find it
  UnitType type = UnitType::kLabel;
  PixelRect rect{};  // where it lies in its window's client area
  // Label, Button, HyperLinker: the caption; EditBox: the contents (CR LF
  // starts a new line in a multi-line box).
  std::string_view text{};
  Colour textColour = kDefaultColour;   // Label, EditBox
  Colour background = kDefaultColour;   // Label, EditBox, HyperLinker
  HorizontalAlignment alignment = HorizontalAlignment::kLeft;  // Label, EditBox
  Border border = Border::kNone;                               // Label, EditBox

  // Label.
  bool transparentTextBackground = true;  // false: the text cell is filled with `background`
  bool verticallyCentred = true;          // one line, centred in the box's height
  bool wordWrap = false;                  // true: several lines from the top, broken at words

  // EditBox.
  bool multiLine = false;
  bool readOnly = false;
  ScrollBars scrollBars = ScrollBars::kNone;
  bool autoVerticalScroll = true;  // scrolls by itself when the caret leaves the box
  bool hideSelection = true;       // the selection is not drawn while the box lacks the focus

  // Button.
  bool defaultButton = false;  // Enter in the window presses it

  // HyperLinker: the target is `webAddress`, or in mail mode "mailto:" and
  // `mailAddress`; an empty address makes a link that opens nothing.
  std::string_view webAddress{};
  std::string_view mailAddress{};
  bool mailMode = false;

  // Timer: milliseconds between ticks; 0 or below does not run.
  int32_t interval = 0;

  bool tabStop = false;
  bool visible = true;  // a Timer is never shown
  bool enabled = true;
  std::span<const EventBinding> events{};
};

// An item that a window adds to its system menu (the menu of its title
// bar), below the system's own items. A checkable one starts unticked;
// choosing it, or WM_SYSCOMMAND with its command id sent or posted to the
// window, ticks or unticks it and fires the window's kSystemMenuItem event.
// A plain one (checkable false) only fires the event. A greyed item
// (EnableSystemMenuItem) does nothing, whichever way it is chosen.
//
// An item with `choiceOf` is instead one choice of a group of radio items
// in a submenu of that name: the items next to each other that name one
// submenu are its choices, exactly one of them chosen, the first at start.
// Choosing one (as above) chooses it and fires the event with 1 for it
// alone.
struct SystemMenuItem {
  // Windows keeps the ids from 0xF000 up for its own commands and the low
  // four bits of WM_SYSCOMMAND's wParam for itself: a multiple of 16, from
  // 16 to 0xEFF0.
  uint32_t commandId = 0;
  std::string_view text{};  // GBK
  bool checkable = true;
  bool enabled = true;          // false: greyed from the start
  std::string_view choiceOf{};  // GBK; empty for an item of its own
};

// One top-level window with its controls, listed in creation order.
struct WindowDescription {
  std::string_view name{};   // the window's id for LoadStartWindow and references
  std::string_view caption{};  // GBK
  int32_t width = 0;         // outer size, frame and title bar included
  int32_t height = 0;
  // The stored position; a window is always created centred on the screen,
  // so only a later WriteProperty places it elsewhere.
  int32_t left = 0;
  int32_t top = 0;
  FrameKind frame = FrameKind::kFixed;
  bool minimiseBox = false;
  bool maximiseBox = false;
  bool movable = true;            // false removes Move from the system menu
  bool topmost = false;           // stays above all windows that are not topmost
  bool alwaysActiveTitle = false; // the title bar is drawn active while the window is enabled
  Colour background = kDefaultColour;
  bool visible = true;
  std::span<const ControlDescription> controls{};
  std::span<const EventBinding> events{};
  std::span<const SystemMenuItem> systemMenuItems{};  // only with a title bar (kFixed, kSizable)
};

// A handler as the window layer calls it: the event's integer arguments in
// order; a value when the handler gives a result.
using EventHandler = std::optional<int32_t> (*)(std::span<const int32_t> arguments);

struct HandlerBinding {
  std::string_view name;
  EventHandler handler;
};

namespace detail {

template <typename F>
struct HandlerShape;
template <typename R, typename... P>
struct HandlerShape<R (*)(P...)> {
  using Result = R;
  static constexpr size_t kArity = sizeof...(P);
};
template <typename R, typename... P>
struct HandlerShape<R (*)(P...) noexcept> : HandlerShape<R (*)(P...)> {};

template <auto Function, size_t... I>
std::optional<int32_t> CallHandler(std::span<const int32_t> arguments, std::index_sequence<I...>) {
  using Result = typename HandlerShape<decltype(Function)>::Result;
  // An argument the event does not carry arrives as 0.
  auto argument = [arguments](size_t i) { return i < arguments.size() ? arguments[i] : 0; };
  if constexpr (std::is_void_v<Result>) {
    Function(argument(I)...);
    return std::nullopt;
  } else {
    return std::optional<int32_t>(Function(argument(I)...));
  }
}

template <auto Function>
std::optional<int32_t> AdaptedHandler(std::span<const int32_t> arguments) {
  return CallHandler<Function>(arguments,
                               std::make_index_sequence<HandlerShape<decltype(Function)>::kArity>{});
}

}  // namespace detail

// Binds a plain routine under `name`: its parameters are int32_t, taken from
// the event's arguments in order; it returns nothing, an int32_t, or an
// std::optional<int32_t> (a result only when it has one). For example
//   BindHandler<&OnHotKeyFeedback>("OnHotKeyFeedback")
// with void OnHotKeyFeedback(int32_t id, int32_t second).
template <auto Function>
constexpr HandlerBinding BindHandler(std::string_view name) {
  return {name, &detail::AdaptedHandler<Function>};
}

// Hands the program's window descriptions and handler table to the window
// layer; call it before InitializeHost, whose steps read them
// (LoadWindowTemplates). Both
// must stay alive and unchanged while the program runs (static data).
void SetProgramWindows(std::span<const WindowDescription> windows, std::span<const HandlerBinding> handlers);

}  // namespace tavi
