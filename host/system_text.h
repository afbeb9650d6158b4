// A system text as the program holds it (GBK bytes) paired with its name and
// readable UTF-8 form, so that one test can prove every GBK literal decodes
// to it and matches the readable source it was made from.
#pragma once

namespace tavi {

struct SystemText {
  const char* name;  // the constant's name, as in the readable source
  const char* gbk;
  const char* readable;
};

}  // namespace tavi
