// The state dump's "meta" section: coins, score, high score, the shop's keys and the
// challenge. Main thread.
#pragma once

namespace by {

class JsonWriter;

void DumpMeta(JsonWriter& j);

}  // namespace by
