# zelvio_warnings: an interface target that every Zelvio target links to get the same
# warning set (and the sanitizers when they are switched on).
add_library(zelvio_warnings INTERFACE)
target_compile_options(zelvio_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
if(ZELVIO_WERROR)
  target_compile_options(zelvio_warnings INTERFACE -Werror)
  # GCC 12 reports std::variant and std::optional members as maybe-uninitialized at -O2
  # where they are not (GCC bug 105562 and kin); keep the warning, don't fail on it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(zelvio_warnings INTERFACE -Wno-error=maybe-uninitialized)
  endif()
endif()
if(ZELVIO_SANITIZE)
  target_compile_options(zelvio_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zelvio_warnings INTERFACE -fsanitize=address,undefined)
endif()
