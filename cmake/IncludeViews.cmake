# zelvio_include_view(TARGET FOLDER...): TARGET's sources find our headers in FOLDERs only.
#
# Our includes name a header from the source root ("kit/View.h"), so handing a target the
# root as an include folder would let it include any piece. Each target gets instead a
# folder of its own in the build tree holding a link to each FOLDER it may see (its own,
# the pieces below it and what their headers include in turn): an include of any other
# piece does not compile. The README's table of include directions, held by the layering
# test, is the finer rule; this is the part of it the compiler can keep.
#
#   zelvio_include_view(zelvio_store_common base store/common)
#
# No target exports an include folder of ours: a target that links another sees nothing
# of it but what its own view names.
function(zelvio_include_view target)
  set(view ${PROJECT_BINARY_DIR}/include-views/${target})
  file(REMOVE_RECURSE ${view})
  foreach(folder ${ARGN})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "zelvio_include_view(${target}): ${folder} is no folder of the tree")
    endif()
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${view})
endfunction()
