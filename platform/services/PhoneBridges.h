// The phone's Java side. On Android: the Java bridge over SDL's JNI environment and the ad
// SDK adapter over the app's ads bridge, installed in place of the desktop's simulators; on
// every other platform nothing, and the simulators stay. Main thread: after SDL has started
// (the window is open), before the first scene loads.
#pragma once

namespace by {

// Where a piece cannot be made (a class missing from the app), the game still runs: the
// consent plug-in then fails to appear, as a plug-in error would, and ads never load. Every
// failure is one log line.
void InstallPhoneBridges();
// Gives back the Java objects while the game's thread is still attached (engine stop).
void ReleasePhoneBridges();

}  // namespace by
