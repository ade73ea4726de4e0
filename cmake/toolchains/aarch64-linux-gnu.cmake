# 64-bit ARM (arm64, what current phones run): cmake -DCMAKE_TOOLCHAIN_FILE=this-file
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BY_TRIPLE aarch64-linux-gnu)
set(BY_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
