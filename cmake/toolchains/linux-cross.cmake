# Shared by the cross toolchain files: Debian's cross g++ for BY_TRIPLE, the libraries of
# that architecture from the multiarch folders (dpkg --add-architecture), and qemu-user to
# run what is built (test discovery, ctest, benchmarks). scripts/cross.sh installs it all.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${BY_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${BY_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${BY_TRIPLE})
set(CMAKE_CROSSCOMPILING_EMULATOR ${BY_QEMU})
# pkg-config reads only that architecture's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${BY_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
