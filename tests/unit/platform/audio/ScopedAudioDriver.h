// Test helper: points SDL at one audio driver for the life of the object ("dummy" opens a
// real mixer with no sound card and makes no noise; an unknown name opens nothing).
#pragma once

#include <cstdlib>
#include <string>

namespace by {

class ScopedAudioDriver {
 public:
  explicit ScopedAudioDriver(const char* driver) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~ScopedAudioDriver() {
    if (had_)
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }
  ScopedAudioDriver(const ScopedAudioDriver&) = delete;
  ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace by
