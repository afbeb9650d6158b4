// Texts of the library commands and the bitmap object, GBK bytes (readable
// form beside each).
// Made from service_texts.txt by scripts/gbk_literals.py: edit the texts there and
// run the script; the decoding tests check this file against that one.
#pragma once

#include "host/system_text.h"

// clang-format off
namespace tavi::texts {

inline constexpr char kTrue[] = "\xd5\xe6";  // 真
inline constexpr char kFalse[] = "\xbc\xd9";  // 假
inline constexpr char kDefaultBoxCaption[] = "\xd0\xc5\xcf\xa2\xa3\xba";  // 信息：
inline constexpr char kNoImage[] = "\xce\xbb\xcd\xbc\xc9\xd0\xce\xb4\xb4\xb4\xbd\xa8\xa3\xac\xc3\xbb\xd3\xd0\xbf\xc9\xd3\xc3\xca\xfd\xbe\xdd";  // 位图尚未创建，没有可用数据
inline constexpr char kBadBitDepth[] = "\xce\xbb\xc9\xee\xb6\xc8\xce\xde\xd0\xa7";  // 位深度无效
inline constexpr char kUnsupportedBitmap[] = "\xb2\xbb\xb1\xbb\xd6\xa7\xb3\xd6\xb5\xc4\xce\xbb\xcd\xbc\xca\xfd\xbe\xdd\xbb\xf2\xce\xde\xb7\xa8\xca\xb6\xb1\xf0\xb5\xc4\xce\xc4\xbc\xfe\xb8\xf1\xca\xbd";  // 不被支持的位图数据或无法识别的文件格式
inline constexpr char kPixelOutOfRange[] = "\xcf\xf1\xcb\xd8\xb5\xe3\xd7\xf8\xb1\xea\xd4\xbd\xbd\xe7";  // 像素点坐标越界

inline constexpr SystemText kServiceTexts[] = {
    {"kTrue", kTrue, "真"},
    {"kFalse", kFalse, "假"},
    {"kDefaultBoxCaption", kDefaultBoxCaption, "信息："},
    {"kNoImage", kNoImage, "位图尚未创建，没有可用数据"},
    {"kBadBitDepth", kBadBitDepth, "位深度无效"},
    {"kUnsupportedBitmap", kUnsupportedBitmap, "不被支持的位图数据或无法识别的文件格式"},
    {"kPixelOutOfRange", kPixelOutOfRange, "像素点坐标越界"},
};

}  // namespace tavi::texts
// clang-format on
