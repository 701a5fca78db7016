# Cross build for 32-bit big-endian PowerPC, run under qemu-user: the portable core and
# its tests, or with VESKARRA_PPC_SYSROOT (scripts/ppc-sysroot.sh) the whole program too.
# Every PowerPC program (the tests, and the programs through their TARGET-qemu scripts)
# runs through scripts/ppc-run.sh, on the sysroot's root or, for the core alone, on the
# cross compiler's own libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/powerpc-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
if(VESKARRA_PPC_SYSROOT)
  set(VESKARRA_CORE_ONLY OFF CACHE BOOL "" FORCE)
  set(VESKARRA_PPC_ROOT ${VESKARRA_PPC_SYSROOT}/root)
else()
  set(VESKARRA_CORE_ONLY ON CACHE BOOL "" FORCE)
  set(VESKARRA_PPC_ROOT /usr/powerpc-linux-gnu)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/ppc-run.sh;--root;${VESKARRA_PPC_ROOT})
