#include "scenes/Scenes.h"

#include "platform/runtime/Runtime.h"

namespace by {

void RegisterScenes() {
  RT().RegisterScene("init", BuildInitScene);
  RT().RegisterScene("game", BuildGameScene);
}

}  // namespace by
