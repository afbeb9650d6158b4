// Lets a test see a runtime error: while a CatchRuntimeErrors object lives,
// the report is thrown as RaisedRuntimeError instead of ending the process.
#pragma once

#include <string>

#include "host/runtime_error.h"

namespace tavi::testing {

struct RaisedRuntimeError {
  std::string report;
};

class CatchRuntimeErrors {
 public:
  CatchRuntimeErrors() : previous_(SetRuntimeErrorHook(&Throw)) {}
  ~CatchRuntimeErrors() { SetRuntimeErrorHook(previous_); }
  CatchRuntimeErrors(const CatchRuntimeErrors&) = delete;
  CatchRuntimeErrors& operator=(const CatchRuntimeErrors&) = delete;

 private:
  static void Throw(const std::string& report) { throw RaisedRuntimeError{report}; }
  RuntimeErrorHook previous_;
};

// The report that running `action` raised, or "" when it raised none.
template <typename Action>
std::string RuntimeErrorReportOf(Action&& action) {
  CatchRuntimeErrors catcher;
  try {
    action();
  } catch (const RaisedRuntimeError& raised) {
    return raised.report;
  }
  return {};
}

}  // namespace tavi::testing
