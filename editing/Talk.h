// The lines an object can say when the player talks to it. Read by the aimed talk; main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/services/Random.h"

namespace by {

class Talk : public BehaviourOf<Talk> {
  BY_BEHAVIOUR(Talk)
 public:
  std::vector<std::string> sayings;

  // One saying at random; "" when there are none (the aimed talk then shows nothing).
  std::string SayRandom() const {
    if (sayings.empty()) return {};
    return sayings[static_cast<size_t>(Random::Range(0, static_cast<int>(sayings.size())))];
  }
};

}  // namespace by
