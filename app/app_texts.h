// The tool's own texts, GBK bytes (readable form beside each): the main
// window, its controls, the notices and the game's title fragment.
// Made from app_texts.txt by scripts/gbk_literals.py: edit the texts there and
// run the script; the decoding tests check this file against that one.
#pragma once

#include "host/system_text.h"

// clang-format off
namespace tavi::texts {

// Keeps the words the tool shows or looks for as null-terminated GBK byte strings, fixed at
// compile time, so no start-up order matters. They play three parts: some are names by which
// application_win32.cpp reaches a control or timer of the main window, some are shown to the user,
// and one is searched for in other windows' titles. The table at the end pairs the same bytes with
// their identifier and readable form, so that code can walk them and compare the two.
inline constexpr char kMainWindowCaption[] = "Tavi \xdf" "B\xdf" "B\xbf\xb4 \xd7\xd4\xb6\xaf\xca\xb6\xb1\xf0\xc3\xeb\x9a\xa2  \xd3\xc0\xbe\xc3\xbf\xc9\xd3\xc3 ";  // Tavi 連連看 自动识别秒殺  永久可用 
// The literal is split because a hex escape takes in every hex digit after it: \xf2 followed
// directly by 2 would read as \xf22, too large for a char. Letters A to F count too, which is why
// the main window's caption breaks before B: 連 is the two bytes DF 42, and 42 is the letter B.
inline constexpr char kAuthorLinkName[] = "\xb3\xac\xbc\xb6\xc1\xb4\xbd\xd3\xbf\xf2" "2";  // 超级链接框2
inline constexpr char kGamesLinkName[] = "\xb3\xac\xbc\xb6\xc1\xb4\xbd\xd3\xbf\xf2" "1";  // 超级链接框1
inline constexpr char kUsageButtonName[] = "\xb0\xb4\xc5\xa5" "1";  // 按钮1
// A lookup name, not the words on the label. With kMainWindowName it yields the handle given to
// RegisterHotKeyEvent, and the Home key is answered through that label.
inline constexpr char kHintLabelName[] = "\xb1\xea\xc7\xa9" "1";  // 标签1
inline constexpr char kNotesBoxName[] = "\xb1\xe0\xbc\xad\xbf\xf2" "1";  // 编辑框1
// StartClear sets this timer's interval to 1 and StopClear to 0; a paced clear rewrites it after a
// tick. Its name differs from the next one in the last digit alone, and swapping them would drive
// the wrong timer.
inline constexpr char kClearTimerName[] = "\xca\xb1\xd6\xd3" "1";  // 时钟1
// Gets kSeekGameMs when auto clear is ticked and 0 when unticked; the probe also posts its nudges
// to this timer's handle.
inline constexpr char kAutoClearTimerName[] = "\xca\xb1\xd6\xd3" "2";  // 时钟2
inline constexpr char kAuthorLinkCaption[] = "\xd7\xf7\xd5\xdf\xb9\xd9\xcd\xf8";  // 作者官网
inline constexpr char kGamesLinkCaption[] = "\xc7\xe0\xba\xcc\xd3\xce\xcf\xb7\xcd\xf8";  // 青禾游戏网
inline constexpr char kUsageButtonCaption[] = "\xcf\xea\xcf\xb8\xca\xb9\xd3\xc3\xb7\xbd\xb7\xa8";  // 详细使用方法
// The key named here is set separately by kHomeKey, so a change of key needs both. No split is
// needed before Home, as H is not a hex digit.
inline constexpr char kHintLabelCaption[] = "\xbd\xf8\xc8\xeb\xd3\xce\xcf\xb7\xba\xf3 \xb0\xb4\xa1\xbeHome\xbc\xfc\xa1\xbf\xbf\xc9\xd2\xd4\xcc\xe5\xd1\xe9\xc8\xab\xc6\xc1\xc3\xeb\xc9\xb1\xd0\xa7\xb9\xfb";  // 进入游戏后 按【Home键】可以体验全屏秒杀效果
// Lines end in CR LF, the pair a Windows edit box breaks at. Four pairs give five lines, the third
// empty, and the window test checks that layout.
inline constexpr char kNotes[] = "                           \x0d\x0a \xa1\xa4  \xd7\xa2\xd2\xe2\xa3\xac\xd5\xe2\xca\xc7\xd7\xd4\xb6\xaf\xca\xb6\xcd\xbc\xb0\xe6\xb1\xbe\xa3\xac\xb7\xc7\xc4\xda\xb4\xe6\xd0\xde\xb8\xc4\xb0\xe6\xa3\xac\xd3\xc0\xbe\xc3\xbf\xc9\xd3\xc3 \xbc\xb4\xca\xb1\xcd\xa8\xd1\xb6\xba\xc5\xa3\xba" "31415926\x0d\x0a\x0d\x0a \xa1\xa4  \xbd\xf8\xc8\xeb\xd3\xce\xcf\xb7\xba\xf3 \xb0\xb4\xa1\xbeHome\xbc\xfc\xa1\xbf\xbf\xc9\xd2\xd4\xcc\xe5\xd1\xe9\xc8\xab\xc6\xc1\xc3\xeb\xc9\xb1\xd0\xa7\xb9\xfb\x0d\x0a \xa1\xa4 \xa3\xa8\xd4\xb4\xc2\xeb\xca\xc7" "09\xc4\xea\xb9\xd9\xcd\xf8\xc2\xdb\xcc\xb3\xc4\xb3\xce\xbb\xb4\xf3\xc9\xf1\xd0\xb4\xb5\xc4\xa3\xac\xd7\xee\xbd\xfc\xd7\xd4\xbc\xba\xd3\xd6\xd3\xc5\xbb\xaf\xd0\xde\xb8\xc4\xa3\xa9";  //                            \r\n ·  注意，这是自动识图版本，非内存修改版，永久可用 即时通讯号：31415926\r\n\r\n ·  进入游戏后 按【Home键】可以体验全屏秒杀效果\r\n · （源码是09年官网论坛某位大神写的，最近自己又优化修改）
inline constexpr char kOpeningNotice[] = "\xb1\xbe\xc8\xed\xbc\xfe\xb2\xa2\xb2\xbb\xca\xc7\xcd\xe2\xb9\xd2\xa3\xa1\xb6\xf8\xca\xc7\xcd\xa8\xb9\xfd\xc8\xed\xbc\xfe\xd7\xd4\xb6\xaf\xca\xd3\xcd\xbc\xd2\xd4\xba\xf3\xba\xf3\xcc\xa8\xc4\xa3\xc4\xe2\xb5\xe3\xbb\xf7\xb5\xc4\xa3\xac\xb2\xbb\xbb\xe1\xbc\xec\xb2\xe2\xb7\xc7\xb7\xa8 \xb2\xbb\xbb\xe1\xb7\xe2\xba\xc5!";  // 本软件并不是外挂！而是通过软件自动视图以后后台模拟点击的，不会检测非法 不会封号!
// The tests find the opening box by this whole title, so it must stay different from
// kUsageCaption.
inline constexpr char kOpeningCaption[] = "\xd4\xb6\xd6\xdb\xcc\xe1\xca\xbe";  // 远舟提示
inline constexpr char kUsageHint[] = "\xbd\xf8\xc8\xa5\xb7\xbf\xbc\xe4\xd6\xb1\xbd\xd3\xc3\xeb\xc9\xb1\xd2\xd4\xba\xf3 \xbe\xf8\xb4\xf3\xb2\xbf\xb7\xd6\xb5\xc4\xc8\xcb\xbb\xe1\xd1\xa1\xd4\xf1\xcd\xcb\xb3\xf6\xa3\xac\xc5\xf6\xbc\xfb\xc0\xb6\xd7\xea\xd6\xb1\xbd\xd3\xc5\xb0\xcb\xfb\xa3\xac\xc8\xe7\xb9\xfb\xc3\xeb\xc9\xb1\xcc\xe1\xca\xbe\xd2\xbb\xb8\xf6\xca\xb2\xc3\xb4\xb5\xc0\xbe\xdf\xcf\xde\xd6\xc6,\xc4\xe3\xcd\xcb\xb3\xf6\xd4\xd9\xbd\xf8\xd2\xbb\xb8\xf6\xbe\xcd\xd0\xd0\xc1\xcb";  // 进去房间直接秒杀以后 绝大部分的人会选择退出，碰见蓝钻直接虐他，如果秒杀提示一个什么道具限制,你退出再进一个就行了
inline constexpr char kUsageCaption[] = "\xcc\xe1\xca\xbe";  // 提示
// The wording of a menu item can change freely: OnSystemMenuItem decides by command id and tick
// state, never by text.
inline constexpr char kPlanModeItem[] = "\xb0\xb4\xbc\xc6\xbb\xae\xc7\xe5\xbf\xd5\xd5\xfb\xc5\xcc";  // 按计划清空整盘
inline constexpr char kAutoClearItem[] = "\xd7\xd4\xb6\xaf\xc7\xe5\xbf\xd5\xd0\xc2\xc5\xcc";  // 自动清空新盘
inline constexpr char kPaceMenu[] = "\xbd\xda\xd7\xe0";  // 节奏
inline constexpr char kPaceFullSpeedItem[] = "\xc8\xab\xcb\xd9";  // 全速
// The digit is only wording; the speed comes from ClearPace::kFivePairs, so the two must be kept
// in step.
inline constexpr char kPaceFivePairsItem[] = "\xc3\xbf\xc3\xeb" "5\xb6\xd4";  // 每秒5对
inline constexpr char kPaceTwoPairsItem[] = "\xc3\xbf\xc3\xeb" "2\xb6\xd4";  // 每秒2对
inline constexpr char kPaceOnePairItem[] = "\xc3\xbf\xc3\xeb" "1\xb6\xd4";  // 每秒1对
// Home and auto clear both find the game by this fragment, and further title text may follow it,
// as in the tests' "连连看角色 test". The tool's own caption does not contain it: that one spells 連連看
// with other characters, hence other bytes, and lacks 角色.
inline constexpr char kGameTitleFragment[] = "\xc1\xac\xc1\xac\xbf\xb4\xbd\xc7\xc9\xab";  // 连连看角色
inline constexpr char kSaveCaptureItem[] = "\xb1\xa3\xb4\xe6\xbd\xd8\xcd\xbc\xa1\xad";  // 保存截图…
inline constexpr char kSaveCaptureTitle[] = "\xb1\xa3\xb4\xe6\xbd\xd8\xcd\xbc";  // 保存截图
inline constexpr char kBmpFilterName[] = "BMP \xce\xbb\xcd\xbc (*.bmp)";  // BMP 位图 (*.bmp)
inline constexpr char kSaveCaptureFailed[] = "\xbd\xd8\xcd\xbc\xc3\xbb\xd3\xd0\xb1\xa3\xb4\xe6\xb5\xbd\xd5\xe2\xb8\xf6\xce\xc4\xbc\xfe\xa3\xba";  // 截图没有保存到这个文件：
inline constexpr char kSaveCaptureFailedCaption[] = "\xb1\xa3\xb4\xe6\xbd\xd8\xcd\xbc\xca\xa7\xb0\xdc";  // 保存截图失败
inline constexpr char kErrorCodeLabel[] = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb";  // 错误代码

// A constant added above without a row here is missed by whatever walks the table. The last two
// columns differ in encoding, so they can be compared only after converting one of them.
inline constexpr SystemText kAppTexts[] = {
    {"kMainWindowCaption", kMainWindowCaption, "Tavi 連連看 自动识别秒殺  永久可用 "},
    {"kAuthorLinkName", kAuthorLinkName, "超级链接框2"},
    {"kGamesLinkName", kGamesLinkName, "超级链接框1"},
    {"kUsageButtonName", kUsageButtonName, "按钮1"},
    {"kHintLabelName", kHintLabelName, "标签1"},
    {"kNotesBoxName", kNotesBoxName, "编辑框1"},
    {"kClearTimerName", kClearTimerName, "时钟1"},
    {"kAutoClearTimerName", kAutoClearTimerName, "时钟2"},
    {"kAuthorLinkCaption", kAuthorLinkCaption, "作者官网"},
    {"kGamesLinkCaption", kGamesLinkCaption, "青禾游戏网"},
    {"kUsageButtonCaption", kUsageButtonCaption, "详细使用方法"},
    {"kHintLabelCaption", kHintLabelCaption, "进入游戏后 按【Home键】可以体验全屏秒杀效果"},
    {"kNotes", kNotes, "                           \r\n ·  注意，这是自动识图版本，非内存修改版，永久可用 即时通讯号：31415926\r\n\r\n ·  进入游戏后 按【Home键】可以体验全屏秒杀效果\r\n · （源码是09年官网论坛某位大神写的，最近自己又优化修改）"},
    {"kOpeningNotice", kOpeningNotice, "本软件并不是外挂！而是通过软件自动视图以后后台模拟点击的，不会检测非法 不会封号!"},
    {"kOpeningCaption", kOpeningCaption, "远舟提示"},
    {"kUsageHint", kUsageHint, "进去房间直接秒杀以后 绝大部分的人会选择退出，碰见蓝钻直接虐他，如果秒杀提示一个什么道具限制,你退出再进一个就行了"},
    {"kUsageCaption", kUsageCaption, "提示"},
    {"kPlanModeItem", kPlanModeItem, "按计划清空整盘"},
    {"kAutoClearItem", kAutoClearItem, "自动清空新盘"},
    {"kPaceMenu", kPaceMenu, "节奏"},
    {"kPaceFullSpeedItem", kPaceFullSpeedItem, "全速"},
    {"kPaceFivePairsItem", kPaceFivePairsItem, "每秒5对"},
    {"kPaceTwoPairsItem", kPaceTwoPairsItem, "每秒2对"},
    {"kPaceOnePairItem", kPaceOnePairItem, "每秒1对"},
    {"kGameTitleFragment", kGameTitleFragment, "连连看角色"},
    {"kSaveCaptureItem", kSaveCaptureItem, "保存截图…"},
    {"kSaveCaptureTitle", kSaveCaptureTitle, "保存截图"},
    {"kBmpFilterName", kBmpFilterName, "BMP 位图 (*.bmp)"},
    {"kSaveCaptureFailed", kSaveCaptureFailed, "截图没有保存到这个文件："},
    {"kSaveCaptureFailedCaption", kSaveCaptureFailedCaption, "保存截图失败"},
    {"kErrorCodeLabel", kErrorCodeLabel, "错误代码"},
};

}  // namespace tavi::texts
// clang-format on
