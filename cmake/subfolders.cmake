# tovri_add_subfolders(): adds every sub-folder of the current source folder
# that has a CMakeLists.txt of its own, so a new group of tests or a new
# benchmark needs no edit of its parent.
function(tovri_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(child ${children})
    if(EXISTS "${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
