# A manual page for every program, and for exercise-check, made at build
# time by help2man from the program's own --help and --version, so that the
# page cannot drift from the program. Without help2man the build goes on
# without pages.

find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(STATUS "help2man not found: no manual pages will be built or installed")
  return()
endif()

set(manual_pages "")
foreach(program IN LISTS PROGRAMS ITEMS exercise-check)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DHELP2MAN=${HELP2MAN}
            -DPAGE=${page} -P ${PROJECT_SOURCE_DIR}/cmake/make-manual-page.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/make-manual-page.cmake
    COMMENT "Writing the manual page ${program}.1"
    VERBATIM)
  list(APPEND manual_pages ${page})
endforeach()
add_custom_target(manual-pages ALL DEPENDS ${manual_pages})

install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
