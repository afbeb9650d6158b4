// A system text as the program holds it (GBK bytes) paired with its readable
// UTF-8 form, so that one test can prove every GBK literal decodes to it.
#pragma once

namespace tavi {

struct SystemText {
  const char* gbk;
  const char* readable;
};

}  // namespace tavi
