#include "scenes/Scenes.h"

namespace by {
void RegisterScenes() {}
}  // namespace by
