// Every table of system texts with the readable source it is made from, for
// the tests that decode them all and check them against their sources.
#pragma once

#include <span>
#include <vector>

#include "app/app_texts.h"
#include "host/host_texts.h"
#include "services/service_texts.h"

namespace tavi::testing {

struct SystemTextTable {
  const char* source;  // the readable source, from the tree's root
  std::span<const SystemText> texts;
};

inline std::vector<SystemTextTable> SystemTextTables() {
  return {{"host/host_texts.txt", texts::kHostTexts},
          {"services/service_texts.txt", texts::kServiceTexts},
          {"app/app_texts.txt", texts::kAppTexts}};
}

inline std::vector<SystemText> AllSystemTexts() {
  std::vector<SystemText> all;
  for (const SystemTextTable& table : SystemTextTables()) all.insert(all.end(), table.texts.begin(), table.texts.end());
  return all;
}

}  // namespace tavi::testing
