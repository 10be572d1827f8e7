// KOVA desktop host: the process entry sets up logging, then runs the application.
#include <cstdio>
#include <string>
#include <vector>

#include "app.h"
#include "shell/log.h"

int main(int argc, char** argv) {
  kova::log::init_from_environment();
  auto code = kova::run(std::vector<std::string>(argv, argv + argc));
  if (!code) {
    std::fprintf(stderr, "kova-desktop: fatal: %s\n", code.error().c_str());
    return 1;
  }
  return *code;
}
