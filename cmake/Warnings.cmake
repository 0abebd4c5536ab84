# zelvio_warnings: an interface target that every Zelvio target links to get the same
# warning set (and the sanitizers when they are switched on).
add_library(zelvio_warnings INTERFACE)
target_compile_options(zelvio_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
if(ZELVIO_WERROR)
  target_compile_options(zelvio_warnings INTERFACE -Werror)
  # GCC 12's flow-based warnings misfire at -O2 on std::variant, std::optional and
  # std::vector inside std::function (GCC bugs 105562, 105651, 108197 and kin); keep them as
  # warnings, don't fail on them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(zelvio_warnings INTERFACE
      -Wno-error=maybe-uninitialized -Wno-error=free-nonheap-object
      -Wno-error=stringop-overflow -Wno-error=array-bounds -Wno-error=dangling-pointer
      -Wno-error=restrict)
  endif()
endif()
if(ZELVIO_SANITIZE)
  target_compile_options(zelvio_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zelvio_warnings INTERFACE -fsanitize=address,undefined)
endif()
