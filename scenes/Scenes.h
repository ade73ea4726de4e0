// Registers every scene of the game with the runtime ("init", "game", ...).
#pragma once

namespace by {
void RegisterScenes();
}
