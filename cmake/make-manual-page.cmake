# Writes one program's manual page with help2man (run by the build):
#
#   cmake -DPROGRAM=<program> -DHELP2MAN=<help2man> -DPAGE=<page.1> -P make-manual-page.cmake

# Standard input is empty, so that nothing here can wait for a terminal.
execute_process(COMMAND ${PROGRAM} --help INPUT_FILE /dev/null OUTPUT_VARIABLE help
                RESULT_VARIABLE status TIMEOUT 20)
if(NOT status EQUAL 0 OR NOT help MATCHES "^Usage: ")
  message(FATAL_ERROR "${PROGRAM} --help did not write a usage text (status ${status})")
endif()

# The summary, the second line of --help, is the page's one-line NAME
# description, which by custom ends without a full stop.
string(REGEX MATCH "\n([^\n]*)" summary "${help}")
set(summary "${CMAKE_MATCH_1}")
if(summary MATCHES "^(.*)\\.$")
  set(summary "${CMAKE_MATCH_1}")
endif()

get_filename_component(folder ${PAGE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
set(draft ${PAGE}.draft)
execute_process(COMMAND ${HELP2MAN} --no-info --name=${summary} --output=${draft} ${PROGRAM}
                INPUT_FILE /dev/null RESULT_VARIABLE status TIMEOUT 20)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}: ${status}")
endif()

# help2man knows no exit status section and files the last paragraph of the
# help under the examples; it gets a section of its own, as in other pages.
file(READ ${draft} page)
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" page "${page}")
file(WRITE ${PAGE} "${page}")
file(REMOVE ${draft})
