// Every table of system texts, for the tests that decode them all.
#pragma once

#include <span>
#include <vector>

#include "app/app_texts.h"
#include "host/host_texts.h"
#include "services/service_texts.h"

namespace tavi::testing {

inline std::vector<SystemText> AllSystemTexts() {
  std::vector<SystemText> all;
  for (std::span<const SystemText> table : {std::span<const SystemText>(texts::kHostTexts),
                                            std::span<const SystemText>(texts::kServiceTexts),
                                            std::span<const SystemText>(texts::kAppTexts)}) {
    all.insert(all.end(), table.begin(), table.end());
  }
  return all;
}

}  // namespace tavi::testing
