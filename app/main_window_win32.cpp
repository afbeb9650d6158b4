// The main window as data: a small always-on-top panel with the hint, the
// notes, two links, the usage button and the clear timer.
#include "app/app_texts.h"
#include "app/application_win32.h"

namespace tavi {
namespace {

constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kBlack = Rgb(0, 0, 0);

constexpr EventBinding kWindowEvents[] = {
    {UnitEvent::kCreated, "OnMainWindowCreated"},
    {UnitEvent::kDestroying, "OnMainWindowDestroying"},
};
constexpr EventBinding kUsageButtonEvents[] = {{UnitEvent::kClicked, "OnUsageButtonClicked"}};
constexpr EventBinding kHintLabelEvents[] = {{UnitEvent::kFeedback, "OnHotKeyFeedback"}};
constexpr EventBinding kClearTimerEvents[] = {{UnitEvent::kTick, "OnClearTimerTick"}};

constexpr ControlDescription MakeLink(std::string_view name, UnitRect rect, std::string_view caption,
                                      std::string_view address) {
  ControlDescription link;
  link.name = name;
  link.type = UnitType::kHyperLinker;
  link.rect = rect;
  link.text = caption;
  link.webAddress = address;
  return link;
}

constexpr ControlDescription MakeUsageButton() {
  ControlDescription button;
  button.name = texts::kUsageButtonName;
  button.type = UnitType::kButton;
  button.rect = {197, 128, 104, 19};
  button.text = texts::kUsageButtonCaption;
  button.defaultButton = true;
  button.tabStop = true;
  button.events = kUsageButtonEvents;
  return button;
}

constexpr ControlDescription MakeHintLabel() {
  ControlDescription label;
  label.name = texts::kHintLabelName;
  label.type = UnitType::kLabel;
  label.rect = {28, 3, 257, 24};
  label.text = texts::kHintLabelCaption;
  label.textColour = kRed;
  label.transparentTextBackground = true;
  label.verticallyCentred = true;
  label.wordWrap = false;
  label.events = kHintLabelEvents;
  return label;
}

constexpr ControlDescription MakeNotesBox() {
  ControlDescription notes;
  notes.name = texts::kNotesBoxName;
  notes.type = UnitType::kEditBox;
  notes.rect = {8, 29, 296, 99};
  notes.text = texts::kNotes;
  notes.textColour = kBlack;
  notes.border = Border::kSunken;
  notes.multiLine = true;
  notes.readOnly = true;
  notes.scrollBars = ScrollBars::kNone;
  notes.autoVerticalScroll = true;
  notes.hideSelection = true;
  notes.tabStop = true;
  return notes;
}

constexpr ControlDescription MakeClearTimer() {
  ControlDescription timer;
  timer.name = texts::kClearTimerName;
  timer.type = UnitType::kTimer;
  timer.rect = {208, 64, 24, 24};
  timer.interval = 0;  // idle until a Home press
  timer.visible = false;
  timer.events = kClearTimerEvents;
  return timer;
}

// Placeholders of the right kind for the links and the download site's name.
constexpr ControlDescription kMainWindowControls[] = {
    MakeLink(texts::kAuthorLinkName, {104, 128, 80, 16}, texts::kAuthorLinkCaption, "https://example.com/author"),
    MakeLink(texts::kGamesLinkName, {8, 128, 80, 16}, texts::kGamesLinkCaption, "https://example.com/games"),
    MakeUsageButton(),
    MakeHintLabel(),
    MakeNotesBox(),
    MakeClearTimer(),
};

constexpr WindowDescription MakeMainWindow() {
  WindowDescription window;
  window.name = kMainWindowName;
  window.caption = texts::kMainWindowCaption;
  window.width = 320;
  window.height = 176;
  // Stored but unused: windows open centred, and the created handler moves
  // this one to (20, 20).
  window.left = 50;
  window.top = 50;
  window.frame = FrameKind::kFixed;
  window.minimiseBox = false;
  window.maximiseBox = false;
  window.movable = true;
  window.topmost = true;
  window.alwaysActiveTitle = true;
  window.visible = true;
  window.controls = kMainWindowControls;
  window.events = kWindowEvents;
  return window;
}

constexpr WindowDescription kProgramWindows[] = {MakeMainWindow()};

void OnMainWindowDestroying() {}

constexpr HandlerBinding kProgramHandlers[] = {
    BindHandler<&OnMainWindowCreated>("OnMainWindowCreated"),
    BindHandler<&OnMainWindowDestroying>("OnMainWindowDestroying"),
    BindHandler<&OnUsageButtonClicked>("OnUsageButtonClicked"),
    BindHandler<&OnHotKeyFeedback>("OnHotKeyFeedback"),
    BindHandler<&OnClearTimerTick>("OnClearTimerTick"),
};

}  // namespace

std::span<const WindowDescription> ProgramWindows() { return kProgramWindows; }
std::span<const HandlerBinding> ProgramHandlers() { return kProgramHandlers; }

}  // namespace tavi
