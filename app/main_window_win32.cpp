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
    {UnitEvent::kSystemMenuItem, "OnSystemMenuItem"},
};
// Unticked and at full speed at every start: the tool keeps no settings.
// The save item is greyed until a capture holds a picture.
constexpr SystemMenuItem kMainWindowMenuItems[] = {
    {kPlanModeCommand, texts::kPlanModeItem},
    {kAutoClearCommand, texts::kAutoClearItem},
    {.commandId = kPaceFullSpeedCommand, .text = texts::kPaceFullSpeedItem, .choiceOf = texts::kPaceMenu},
    {.commandId = kPaceFivePairsCommand, .text = texts::kPaceFivePairsItem, .choiceOf = texts::kPaceMenu},
    {.commandId = kPaceTwoPairsCommand, .text = texts::kPaceTwoPairsItem, .choiceOf = texts::kPaceMenu},
    {.commandId = kPaceOnePairCommand, .text = texts::kPaceOnePairItem, .choiceOf = texts::kPaceMenu},
    {.commandId = kSaveCaptureCommand, .text = texts::kSaveCaptureItem, .checkable = false, .enabled = false},
};
constexpr EventBinding kUsageButtonEvents[] = {{UnitEvent::kClicked, "OnUsageButtonClicked"}};
constexpr EventBinding kHintLabelEvents[] = {{UnitEvent::kFeedback, "OnHotKeyFeedback"}};
constexpr EventBinding kClearTimerEvents[] = {{UnitEvent::kTick, "OnClearTimerTick"}};
constexpr EventBinding kAutoClearTimerEvents[] = {{UnitEvent::kTick, "OnAutoClearLook"}};
constexpr EventBinding kHomeRetryTimerEvents[] = {{UnitEvent::kTick, "OnHomeRetryTick"}};

// Placeholders of the right kind for the links and the download site's name.
constexpr ControlDescription kMainWindowControls[] = {
    {.name = texts::kAuthorLinkName,
     .type = UnitType::kHyperLinker,
     .rect = {104, 128, 80, 16},
     .text = texts::kAuthorLinkCaption,
     .webAddress = "https://example.com/author"},
    {.name = texts::kGamesLinkName,
     .type = UnitType::kHyperLinker,
     .rect = {8, 128, 80, 16},
     .text = texts::kGamesLinkCaption,
     .webAddress = "https://example.com/games"},
    {.name = texts::kUsageButtonName,
     .type = UnitType::kButton,
     .rect = {197, 128, 104, 19},
     .text = texts::kUsageButtonCaption,
     .defaultButton = true,
     .tabStop = true,
     .events = kUsageButtonEvents},
    {.name = texts::kHintLabelName,
     .type = UnitType::kLabel,
     .rect = {28, 3, 257, 24},
     .text = texts::kHintLabelCaption,
     .textColour = kRed,
     .transparentTextBackground = true,
     .verticallyCentred = true,
     .wordWrap = false,
     .events = kHintLabelEvents},
    {.name = texts::kNotesBoxName,
     .type = UnitType::kEditBox,
     .rect = {8, 29, 296, 99},
     .text = texts::kNotes,
     .textColour = kBlack,
     .border = Border::kSunken,
     .multiLine = true,
     .readOnly = true,
     .scrollBars = ScrollBars::kNone,
     .autoVerticalScroll = true,
     .hideSelection = true,
     .tabStop = true},
    {.name = texts::kClearTimerName,
     .type = UnitType::kTimer,
     .rect = {208, 64, 24, 24},
     .interval = 0,  // idle until a Home press
     .visible = false,
     .events = kClearTimerEvents},
    {.name = texts::kAutoClearTimerName,
     .type = UnitType::kTimer,
     .rect = {232, 64, 24, 24},
     .interval = 0,  // looks only while auto clear is ticked
     .visible = false,
     .events = kAutoClearTimerEvents},
    {.name = texts::kHomeRetryTimerName,
     .type = UnitType::kTimer,
     .rect = {256, 64, 24, 24},
     .interval = 0,  // runs only while another program holds Home
     .visible = false,
     .events = kHomeRetryTimerEvents},
};

constexpr WindowDescription kMainWindow{
    .name = kMainWindowName,
    .caption = texts::kMainWindowCaption,
    .width = 320,
    .height = 176,
    // Stored but unused: windows open centred, and the created handler moves
    // this one to (20, 20).
    .left = 50,
    .top = 50,
    .frame = FrameKind::kFixed,
    .minimiseBox = false,
    .maximiseBox = false,
    .movable = true,
    .topmost = true,
    .alwaysActiveTitle = true,
    .visible = true,
    .controls = kMainWindowControls,
    .events = kWindowEvents,
    .systemMenuItems = kMainWindowMenuItems,
};

constexpr WindowDescription kProgramWindows[] = {kMainWindow};

void OnMainWindowDestroying() {}

constexpr HandlerBinding kProgramHandlers[] = {
    BindHandler<&OnMainWindowCreated>("OnMainWindowCreated"),
    BindHandler<&OnMainWindowDestroying>("OnMainWindowDestroying"),
    BindHandler<&OnUsageButtonClicked>("OnUsageButtonClicked"),
    BindHandler<&OnHotKeyFeedback>("OnHotKeyFeedback"),
    BindHandler<&OnClearTimerTick>("OnClearTimerTick"),
    BindHandler<&OnAutoClearLook>("OnAutoClearLook"),
    BindHandler<&OnHomeRetryTick>("OnHomeRetryTick"),
    BindHandler<&OnSystemMenuItem>("OnSystemMenuItem"),
};

}  // namespace

std::span<const WindowDescription> ProgramWindows() { return kProgramWindows; }
std::span<const HandlerBinding> ProgramHandlers() { return kProgramHandlers; }

}  // namespace tavi
