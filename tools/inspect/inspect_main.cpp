// tavi-inspect's entry: the arguments in, the report out as raw bytes.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/inspect/inspect.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The report ends its lines in LF on every platform: no CR may be added.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::string out, err;
  int status;
  try {
    status = tavi::inspect::RunInspect(std::vector<std::string>(argv + 1, argv + argc), out, err);
  } catch (const std::exception& e) {
    out.clear();
    err = std::string("tavi-inspect: ") + e.what() + "\n";
    status = 2;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
