# The sources and include folders of the given libraries, as absolute paths,
# for a target that compiles them again with flags every object of it must
# share: the page's SIMD build, the fuzz target's coverage. A definition set
# on one source in its own folder would not hold where it is compiled again,
# so such a source is refused rather than built without it.
function(komponens_library_sources sources_var include_dirs_var)
  set(all_sources)
  set(all_dirs)
  foreach(lib IN LISTS ARGN)
    get_target_property(sources ${lib} SOURCES)
    get_target_property(dir ${lib} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      get_source_file_property(definitions ${source} DIRECTORY ${dir} COMPILE_DEFINITIONS)
      if(definitions)
        message(FATAL_ERROR "${source} has compile definitions of its own, which do not hold when it is compiled again")
      endif()
      list(APPEND all_sources ${source})
    endforeach()
    list(APPEND all_dirs ${dir})
  endforeach()
  set(${sources_var} ${all_sources} PARENT_SCOPE)
  set(${include_dirs_var} ${all_dirs} PARENT_SCOPE)
endfunction()
