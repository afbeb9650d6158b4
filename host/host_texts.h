// The host's own texts, GBK bytes as the program shows them (readable form
// beside each).
// Made from host_texts.txt by scripts/gbk_literals.py: edit the texts there and
// run the script; the decoding tests check this file against that one.
#pragma once

#include "host/system_text.h"

// clang-format off
namespace tavi::texts {

inline constexpr char kReportHeading[] = "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed!\x0d\x0a\x0d\x0a";  // 运行时出错!\r\n\r\n
inline constexpr char kReportCodeLabel[] = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba";  // 错误代码：
inline constexpr char kReportMessageLabel[] = "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba";  // 错误信息：
inline constexpr char kIndexAboveCount[] = "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb3\xac\xb3\xf6\xb6\xa8\xd2\xe5\xb7\xb6\xce\xa7";  // 数组成员引用下标超出定义范围
inline constexpr char kIndexBelowOne[] = "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb1\xd8\xd0\xeb\xb4\xf3\xd3\xda\xb5\xc8\xd3\xda" "1";  // 数组成员引用下标必须大于等于1
inline constexpr char kStackUnbalanced[] = "\xb5\xf7\xd3\xc3" "DLL\xc3\xfc\xc1\xee\xba\xf3\xb7\xa2\xcf\xd6\xb6\xd1\xd5\xbb\xb4\xed\xce\xf3";  // 调用DLL命令后发现堆栈错误
inline constexpr char kAllocationFailed[] = "\xb7\xd6\xc5\xe4 %d \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc!";  // 分配 %d 字节内存失败!
inline constexpr char kDllCommandMissing[] = "\xce\xde\xb7\xa8\xd5\xd2\xb5\xbd\xd6\xb8\xb6\xa8" "DLL\xbf\xe2\xce\xc4\xbc\xfe\xd6\xd0\xb5\xc4\xca\xe4\xb3\xf6\xc3\xfc\xc1\xee\xa1\xb0%s\xa1\xb1";  // 无法找到指定DLL库文件中的输出命令“%s”
inline constexpr char kTemplatesUnreadable[] = "\xd4\xd8\xc8\xeb\xb4\xb0\xbf\xda\xc4\xa3\xb0\xe5\xca\xfd\xbe\xdd\xb6\xce\xb3\xf6\xb4\xed!";  // 载入窗口模板数据段出错!
inline constexpr char kStartWindowFailed[] = "\xd4\xd8\xc8\xeb\xc6\xf4\xb6\xaf\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc";  // 载入启动窗口失败
inline constexpr char kWindowNotLoaded[] = "\xce\xb4\xd4\xd8\xc8\xeb\xd3\xfb\xb7\xc3\xce\xca\xb4\xb0\xbf\xda\xd7\xe9\xbc\xfe\xcb\xf9\xd4\xda\xb5\xc4\xb4\xb0\xbf\xda";  // 未载入欲访问窗口组件所在的窗口
inline constexpr char kWindowNotCreated[] = "\xd6\xb8\xb6\xa8\xb4\xb0\xbf\xda\xc9\xd0\xce\xb4\xd4\xd8\xc8\xeb";  // 指定窗口尚未载入
inline constexpr char kErrorCaption[] = "\xb4\xed\xce\xf3";  // 错误

inline constexpr SystemText kHostTexts[] = {
    {"kReportHeading", kReportHeading, "运行时出错!\r\n\r\n"},
    {"kReportCodeLabel", kReportCodeLabel, "错误代码："},
    {"kReportMessageLabel", kReportMessageLabel, "错误信息："},
    {"kIndexAboveCount", kIndexAboveCount, "数组成员引用下标超出定义范围"},
    {"kIndexBelowOne", kIndexBelowOne, "数组成员引用下标必须大于等于1"},
    {"kStackUnbalanced", kStackUnbalanced, "调用DLL命令后发现堆栈错误"},
    {"kAllocationFailed", kAllocationFailed, "分配 %d 字节内存失败!"},
    {"kDllCommandMissing", kDllCommandMissing, "无法找到指定DLL库文件中的输出命令“%s”"},
    {"kTemplatesUnreadable", kTemplatesUnreadable, "载入窗口模板数据段出错!"},
    {"kStartWindowFailed", kStartWindowFailed, "载入启动窗口失败"},
    {"kWindowNotLoaded", kWindowNotLoaded, "未载入欲访问窗口组件所在的窗口"},
    {"kWindowNotCreated", kWindowNotCreated, "指定窗口尚未载入"},
    {"kErrorCaption", kErrorCaption, "错误"},
};

}  // namespace tavi::texts
// clang-format on
