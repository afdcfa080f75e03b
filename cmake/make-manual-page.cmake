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

# help2man fills the example's output into running text and drops its empty
# lines, but these outputs are exact to the line: the section is set again,
# line for line, from the --help text.
if(help MATCHES "\nExamples:\n(.*)\n\nExit status:")
  set(example "${CMAKE_MATCH_1}")
  string(REPLACE "\\" "\\e" example "${example}")
  string(REPLACE "-" "\\-" example "${example}")
  string(REGEX REPLACE "(^|\n)  " "\\1" example "${example}")
  # A line that starts with . or ' would be read as a request.
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" example "${example}")
  string(FIND "${page}" ".SH EXAMPLES\n" from)
  string(FIND "${page}" ".SH \"EXIT STATUS\"" to)
  if(from GREATER -1 AND to GREATER from)
    string(SUBSTRING "${page}" 0 ${from} before)
    string(SUBSTRING "${page}" ${to} -1 after)
    set(page "${before}.SH EXAMPLES\n.nf\n.RS\n${example}\n.RE\n.fi\n${after}")
  endif()
endif()
file(WRITE ${PAGE} "${page}")
file(REMOVE ${draft})
