// Main of the Win32 test program. Besides running the tests it can play a
// child role (`--child NAME ARGS...`), so that a test can watch a whole
// process start, fail and end without ending the test process itself.
#include <gtest/gtest.h>

#include "testing/child_roles_win32.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--child") {
    return tavi::testing::RunChildRole(argv[2], argc - 3, argv + 3);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
