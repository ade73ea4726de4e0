// Hands events from other threads (an SDK's callbacks, a worker, a Java thread) to the main
// thread, where scene objects may be touched. Post is safe from any thread; the frame runs
// what was posted at the start of its input step, before pointer events (Runtime::Frame).
#pragma once

#include <cstddef>
#include <functional>

namespace by {

class MainThreadQueue {
 public:
  // Queues `event` to run on the main thread. Events from one thread run in the order that
  // thread posted them. Any thread.
  static void Post(std::function<void()> event);
  // Runs every event posted before this call, in posting order, and returns how many ran.
  // Events posted while it runs wait for the next call, so a re-posting event cannot hold up
  // the frame. An event that throws is logged and the rest still run. Main thread.
  static size_t RunPending();
  // Events waiting to run. Any thread.
  static size_t pendingCount();
  // Drops every waiting event (a fresh runtime starts with an empty queue).
  static void Clear();
};

}  // namespace by
