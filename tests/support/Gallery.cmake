# The gallery and smoke programs that show forms are one executable,
# `galleries` (tests/support/galleries/GalleryPrograms.h), linked once, its
# sources compiled as one unit, with a link in the build folder under each
# program's name. vxn_gallery_program(<program> <source> <library>) adds one;
# its tests start ${CMAKE_BINARY_DIR}/<program>. vxn_galleries_executable()
# makes the executable once every program is added.
function(vxn_gallery_program program source library)
  set_property(GLOBAL APPEND PROPERTY VXN_GALLERY_PROGRAMS ${program})
  set_property(GLOBAL APPEND PROPERTY VXN_GALLERY_SOURCES ${source})
  set_property(GLOBAL APPEND PROPERTY VXN_GALLERY_LIBRARIES ${library})
endfunction()
# Another library the programs need (besides those of their folders).
function(vxn_gallery_program_links library)
  set_property(GLOBAL APPEND PROPERTY VXN_GALLERY_LIBRARIES ${library})
endfunction()

function(vxn_galleries_executable)
  get_property(programs GLOBAL PROPERTY VXN_GALLERY_PROGRAMS)
  get_property(sources GLOBAL PROPERTY VXN_GALLERY_SOURCES)
  get_property(libraries GLOBAL PROPERTY VXN_GALLERY_LIBRARIES)
  list(REMOVE_DUPLICATES libraries)
  add_executable(galleries ${CMAKE_SOURCE_DIR}/tests/support/galleries/GalleryMain.cpp ${sources})
  target_include_directories(galleries PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(galleries PRIVATE ${libraries})
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/galleries/GalleryMain.cpp PROPERTIES
    COMPILE_DEFINITIONS VXN_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  # All sources in one unit: they include the same headers of the libraries.
  set_target_properties(galleries PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  set(links "")
  foreach(program IN LISTS programs)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${program}
      COMMAND ${CMAKE_COMMAND} -E create_symlink galleries ${program}
      DEPENDS galleries WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
    list(APPEND links ${CMAKE_BINARY_DIR}/${program})
  endforeach()
  add_custom_target(gallery_programs ALL DEPENDS ${links})
endfunction()

# vxn_form_gallery(<program> <source> <library> <label> <run script>): a
# gallery program that draws a form headless into <program>_out in the build
# folder, with our visual styles and with none, and whose run script shows it
# under a virtual X server in both modes (skipped, 77, where the X tools are
# missing; CI installs them).
function(vxn_form_gallery program source library label run_script)
  vxn_gallery_program(${program} ${source} ${library})
  set(exe ${CMAKE_BINARY_DIR}/${program})
  set(out ${CMAKE_BINARY_DIR}/${program}_out)
  add_test(NAME ${program}
    COMMAND ${CMAKE_COMMAND} -E env VXN_DISPLAY=headless
            bash -c "mkdir -p '${out}' && '${exe}' '${out}'")
  add_test(NAME ${program}_no_styles
    COMMAND ${CMAKE_COMMAND} -E env VXN_DISPLAY=headless VXN_THEMES=0
            bash -c "mkdir -p '${out}/no-styles' && '${exe}' '${out}/no-styles'")
  add_test(NAME ${program}_smoke
    COMMAND bash ${run_script} ${exe} ${out}/smoke)
  add_test(NAME ${program}_smoke_no_styles
    COMMAND ${CMAKE_COMMAND} -E env VXN_THEMES=0
            bash ${run_script} ${exe} ${out}/smoke-no-styles)
  set_tests_properties(${program} ${program}_no_styles PROPERTIES LABELS ${label} TIMEOUT 300)
  set_tests_properties(${program}_smoke ${program}_smoke_no_styles
    PROPERTIES LABELS ${label} TIMEOUT 960 SKIP_RETURN_CODE 77)
endfunction()
