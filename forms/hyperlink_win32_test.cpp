// HyperLinker: a target the shell cannot open goes to the program registered
// for ".htm", which must receive it as exactly one argument whatever it
// holds; the link's colour follows its visited state.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "forms/forms_testing_win32.h"
#include "forms/forms_win32.h"
#include "forms/hyperlink_open_win32.h"
#include "forms/window_templates.h"
#include "host/gbk_win32.h"
#include "host/process_win32.h"
#include "testing/child_roles_win32.h"
#include "testing/raised_runtime_error.h"

namespace tavi {
namespace {

using forms::CutAtTargetPlaceholder;

struct LocalArgv {
  int count = 0;  // before argv, which fills it
  LPWSTR* argv = nullptr;
  explicit LocalArgv(const std::wstring& commandLine) : argv(CommandLineToArgvW(commandLine.c_str(), &count)) {}
  ~LocalArgv() { LocalFree(argv); }
};

// Started as the ".htm" program: writes the arguments it received after
// "--child forms_link_receiver FILE" to FILE, as UTF-16 separated by NUL.
TAVI_CHILD_ROLE(forms_link_receiver) {
  LocalArgv parsed(GetCommandLineW());
  if (parsed.count < 4) return 2;
  std::wstring received;
  for (int i = 4; i < parsed.count; ++i) {
    received += parsed.argv[i];
    received.push_back(L'\0');
  }
  std::ofstream out(std::filesystem::path(parsed.argv[3]), std::ios::binary);
  out.write(reinterpret_cast<const char*>(received.data()), static_cast<std::streamsize>(received.size() * 2));
  return out ? 0 : 3;
}

// Nasty targets: quotes, backslashes before quotes and at the end, spaces,
// shell metacharacters, a placeholder and a Chinese character.
const wchar_t* const kNastyArguments[] = {
    L"",
    L"plain",
    L"two words",
    L"\"",
    L"say \"hi\" now",
    L"back\\\"slash",
    L"trailing\\",
    L"trailing two\\\\",
    L"C:\\dir with space\\",
    L"\\\\server\\share \"x\\\\\"",
    L"tab\there",
    L"& | ^ < > %PATH% %1 !x!",
    L"\x9023\x9023\x770b \" \\\" \\",
};

TEST(HyperLinkerCommandLine, QuotedTargetComesBackAsExactlyOneArgument) {
  for (const wchar_t* argument : kNastyArguments) {
    LocalArgv parsed(L"program.exe " + QuoteArgument(argument) + L" after");
    ASSERT_EQ(parsed.count, 3) << "quoted: " << WideToGbk(QuoteArgument(argument));
    EXPECT_EQ(std::wstring(parsed.argv[1]), argument);
    EXPECT_STREQ(parsed.argv[2], L"after");
  }
}

TEST(HyperLinkerCommandLine, RegisteredCommandIsCutAtItsTargetPlaceholder) {
  const struct {
    const wchar_t* command;
    const wchar_t* cut;
  } cases[] = {
      {L"\"C:\\b\\browser.exe\" -url \"%1\" -new", L"\"C:\\b\\browser.exe\" -url "},
      {L"\"C:\\b\\browser.exe\" %1", L"\"C:\\b\\browser.exe\" "},
      // The quoted placeholder wins over an earlier bare one.
      {L"b.exe %1x \"%1\"", L"b.exe %1x "},
      {L"b.exe --url=%1", L"b.exe --url="},
      {L"b.exe -nohome", L"b.exe -nohome"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(CutAtTargetPlaceholder(c.command), c.cut) << WideToGbk(c.command);
}

// Registers a ".htm" class of the test in the class registry of the test's
// prefix, and puts back what was there. (Wine does not merge the user's
// classes into HKEY_CLASSES_ROOT, so the test writes there directly.)
class HtmRegistration {
 public:
  explicit HtmRegistration(const std::wstring& command) {
    wchar_t previous[256];
    DWORD bytes = sizeof(previous);
    if (RegGetValueW(HKEY_CLASSES_ROOT, L".htm", nullptr, RRF_RT_REG_SZ, nullptr, previous, &bytes) == ERROR_SUCCESS) {
      previous_ = previous;
    }
    Set(L".htm", kClass);
    Set(std::wstring(kClass) + L"\\shell\\open\\command", command);
  }
  ~HtmRegistration() {
    if (previous_) {
      Set(L".htm", *previous_);
    } else {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, L".htm");
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kClass);
  }
  HtmRegistration(const HtmRegistration&) = delete;
  HtmRegistration& operator=(const HtmRegistration&) = delete;

 private:
  static constexpr const wchar_t* kClass = L"TaviFormsTest.htm";
  static void Set(const std::wstring& key, const std::wstring& value) {
    const LSTATUS status = RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(status, ERROR_SUCCESS) << WideToGbk(key);
  }
  std::optional<std::wstring> previous_;
};

std::wstring SelfPath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return self;
}

class TemporaryFile {
 public:
  TemporaryFile() {
    wchar_t directory[MAX_PATH];
    wchar_t name[MAX_PATH];
    GetTempPathW(MAX_PATH, directory);
    GetTempFileNameW(directory, L"tfl", 0, name);
    path_ = name;
    DeleteFileW(path_.c_str());
  }
  ~TemporaryFile() { DeleteFileW(path_.c_str()); }
  const std::wstring& path() const { return path_; }

  // The arguments the receiver wrote, once it has written them.
  std::optional<std::vector<std::wstring>> WaitForArguments(DWORD milliseconds) const {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (GetTickCount64() < deadline) {
      std::ifstream in(std::filesystem::path(path_), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The receiver writes at least one NUL per argument; an empty file may
      // still be being written.
      if (!bytes.empty() && bytes.size() % 2 == 0 && bytes[bytes.size() - 2] == 0 && bytes.back() == 0) {
        std::wstring text(bytes.size() / 2, L'\0');
        std::memcpy(text.data(), bytes.data(), bytes.size());
        std::vector<std::wstring> arguments;
        for (size_t start = 0; start < text.size();) {
          const size_t end = text.find(L'\0', start);
          arguments.push_back(text.substr(start, end - start));
          start = end + 1;
        }
        return arguments;
      }
      Sleep(50);
    }
    return std::nullopt;
  }

 private:
  std::wstring path_;
};

// The receiver as the ".htm" program, with `tail` after its own arguments.
std::wstring ReceiverCommand(const TemporaryFile& file, const std::wstring& tail) {
  return QuoteArgument(SelfPath()) + L" --child forms_link_receiver " + QuoteArgument(file.path()) + L" " + tail;
}

// No program is registered for this scheme in the test's prefix, so the
// shell fails and the ".htm" program is what opens it.
const std::wstring kUnregisteredScheme = L"tavi-unregistered-scheme:";

constexpr char kLinks[] = "FormsLinks";
constexpr char kOpening[] = "opening";
constexpr char kEmpty[] = "empty";
constexpr ControlDescription kLinkControls[] = {
    {.name = kOpening, .type = UnitType::kHyperLinker, .rect = {10, 10, 120, 16}, .text = "Opening",
     .webAddress = "tavi-unregistered-scheme:two words"},
    {.name = kEmpty, .type = UnitType::kHyperLinker, .rect = {10, 40, 120, 16}, .text = "Empty"},
};
constexpr WindowDescription kLinkWindows[] = {
    {.name = kLinks, .width = 200, .height = 100, .controls = kLinkControls},
};

// One suite for everything that registers ".htm", so that no two processes
// change it at once.
class HyperLinkerOpen : public ::testing::Test {
 protected:
  void SetUp() override { testing::UseWindows(kLinkWindows, {}); }
  void TearDown() override { testing::CloseWindows(kLinkWindows); }

  static void Click(const char* link) {
    SendMessageW(testing::UnitHandle(kLinks, link), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  }
  // Which of the link colours the link's text is drawn in.
  static bool DrawnIn(const char* link, COLORREF colour) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const testing::Rendering rendering = testing::RenderClient(testing::UnitHandle(kLinks, link));
    int others = 0;
    for (COLORREF other : {RGB(0, 0, 255), RGB(128, 0, 0), RGB(51, 153, 255)}) {
      if (other != colour) others += rendering.CountTinted(other, face);
    }
    return rendering.CountTinted(colour, face) > 20 && others == 0;
  }
};

TEST_F(HyperLinkerOpen, ShellFailureFallsBackToTheHtmProgramWithTheTargetAsOneArgument) {
  const std::wstring target = kUnregisteredScheme + L"open \"two words\" back\\\"slash & %1 \x9023 end\\";
  const struct {
    const wchar_t* tail;  // of the registered command
    std::vector<std::wstring> received;
  } cases[] = {
      {L"\"%1\"", {target}},
      {L"%1", {target}},
      {L"-new-tab", {L"-new-tab", target}},
      // The cut leaves a quote open; the target must still not be split.
      {L"\"--url=%1\"", {L"--url=", target}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToGbk(c.tail));
    TemporaryFile file;
    HtmRegistration registration(ReceiverCommand(file, c.tail));
    ASSERT_TRUE(forms::OpenLinkTarget(target));
    const auto arguments = file.WaitForArguments(20000);
    ASSERT_TRUE(arguments) << "the .htm program never ran";
    EXPECT_EQ(*arguments, c.received);
  }
}

TEST_F(HyperLinkerOpen, NothingOpensWhenTheHtmProgramCannotStart) {
  const std::wstring commands[] = {
      L"\"C:\\no such dir\\browser.exe\" \"%1\"",
      L"   ",
      L"\"%1\"",
  };
  for (const std::wstring& command : commands) {
    HtmRegistration registration(command);
    EXPECT_FALSE(forms::OpenLinkTarget(kUnregisteredScheme + L"x")) << WideToGbk(command);
  }
}

TEST_F(HyperLinkerOpen, VisitedColourFollowsTheLatestOpen) {
  LoadStartWindow(kLinks);
  const COLORREF unvisited = RGB(0, 0, 255);
  const COLORREF visited = RGB(128, 0, 0);
  EXPECT_TRUE(DrawnIn(kOpening, unvisited));
  {
    TemporaryFile file;
    HtmRegistration registration(ReceiverCommand(file, L"\"%1\""));
    Click(kOpening);
    const auto arguments = file.WaitForArguments(20000);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(*arguments, std::vector<std::wstring>{kUnregisteredScheme + L"two words"});
    EXPECT_TRUE(DrawnIn(kOpening, visited));
  }
  {
    // A later open that fails shows the link unvisited again.
    HtmRegistration registration(L"\"C:\\no such dir\\browser.exe\" \"%1\"");
    Click(kOpening);
    EXPECT_TRUE(DrawnIn(kOpening, unvisited));
  }
}

TEST_F(HyperLinkerOpen, EmptyTargetOpensNothing) {
  LoadStartWindow(kLinks);
  TemporaryFile file;
  HtmRegistration registration(ReceiverCommand(file, L"\"%1\""));
  Click(kEmpty);
  EXPECT_FALSE(file.WaitForArguments(1000));
  EXPECT_TRUE(DrawnIn(kEmpty, RGB(0, 0, 255)));
}

}  // namespace
}  // namespace tavi
