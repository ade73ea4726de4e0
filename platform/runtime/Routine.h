// Timed routines (coroutines) owned by a behaviour: `Routine Fade() { co_await WaitForSeconds(1); }`
// started with StartCoroutine. The runtime resumes them in the frame's routine step.
// Main thread only.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>

namespace by {

class Behaviour;

enum class WaitKind { None, Seconds, Frame, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double wait_target = 0.0;    // game time at which a seconds-wait is over
    long long wait_frame = 0;    // the frame the wait began in
    std::function<bool()> until;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

// Waits t seconds of game time, counted from the end of the current frame; resumes on the
// first frame after that much game time has passed (t = 0 still waits one frame).
struct WaitForSeconds {
  explicit WaitForSeconds(double t) : seconds(t) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the first routine step in which the condition holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Runs the routine at once up to its first wait; it then belongs to `owner`.
// Returns an id that StopCoroutine takes.
int StartCoroutine(Behaviour* owner, Routine r);
void StopCoroutine(int id);

}  // namespace by
