// Helpers shared by the coin, shop, score, level and game-over behaviours: the number an
// entry or a level button carries in its name, the coin balance's saturating arithmetic and
// the scene loads behind the ad service's wait panel. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace by {

// The number in a name such as "Item (3)" or "Level ( 12 )": the name split at every "(" and
// ")", empty parts dropped, the second part read as a decimal integer (blanks around it
// allowed). False for a name without one ("Item", "(3)", "Item ()", "Item (x)") or with a
// negative number; `out` is then untouched.
bool NumberInName(const std::string& name, int& out);

// `balance + amount` held inside the 32-bit range.
int32_t SaturatingAdd(int32_t balance, int64_t amount);

// Loads a scene the way a player's tap does: false (and the log line "no scene named ...")
// for a scene that does not exist, with nothing shown; otherwise the wait panel (when an ad
// service has filled WaitPanelHook) and the load at the end of the frame.
bool LoadSceneBehindWaitPanel(const std::string& name);
// Set by the ad service while it exists: shows its wait panel.
inline std::function<void()> WaitPanelHook;
// Set by the ad service while it exists: asks it for a rewarded video (Shop.VideoAd).
inline std::function<void()> VideoAdHook;

}  // namespace by
