// Desktop entry point: parses the harness flags and runs the frame loop.
#include <cstdio>

#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  by::Runtime& rt = by::Runtime::Get();
  for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60.0f);
  rt.Quit();
  std::printf("blockyard: headless runtime ran %lld frames\n", static_cast<long long>(by::Time::frameCount));
  return 0;
}
