// What the JNI test program's main() set up: the embedded JVM's bridge (one per process) and
// the folder of classes that only the stand-in activity's class loader sees.
#pragma once

#include <string>

#include "platform/services/JavaBridgeJni.h"

namespace by::jnitest {

JavaBridgeJni& Bridge();
const std::string& AppClassDir();

}  // namespace by::jnitest
