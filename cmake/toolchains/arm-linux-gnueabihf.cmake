# 32-bit ARM (armhf, ARMv7 with hardware float, what older phones run):
# cmake -DCMAKE_TOOLCHAIN_FILE=this-file. NEON is on, as on every ARMv7 Android device
# the game targets; Debian's own armhf libraries do not need it.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(BY_TRIPLE arm-linux-gnueabihf)
set(BY_QEMU qemu-arm-static)
set(CMAKE_C_FLAGS_INIT "-mfpu=neon")
set(CMAKE_CXX_FLAGS_INIT "-mfpu=neon")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
