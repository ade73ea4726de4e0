// The scripted run's state dump: one JSON object describing the running game.
#pragma once

#include <string>

namespace by {
std::string DumpState();
}
