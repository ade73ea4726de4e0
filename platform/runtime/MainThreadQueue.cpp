#include "platform/runtime/MainThreadQueue.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/Log.h"

namespace by {
namespace {

std::mutex g_mutex;
std::vector<std::function<void()>> g_events;  // guarded by g_mutex

}  // namespace

void MainThreadQueue::Post(std::function<void()> event) {
  if (!event) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_events.push_back(std::move(event));
}

size_t MainThreadQueue::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    batch.swap(g_events);
  }
  // Run outside the lock: an event may post again, or take long, without blocking posters.
  for (auto& e : batch) {
    try {
      e();
    } catch (const std::exception& ex) {
      Log::Write(std::string("main-thread event failed: ") + ex.what());
    }
  }
  return batch.size();
}

size_t MainThreadQueue::pendingCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_events.size();
}

void MainThreadQueue::Clear() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    dropped.swap(g_events);
  }
  // Destroyed outside the lock: a captured object's destructor may post.
}

}  // namespace by
