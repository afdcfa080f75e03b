# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on what it has installed into its
# staging folder, before it packs that, to give it Debian's layout: the
# programs are stripped as Debian's own packaging tools strip them (symbols,
# and the .comment and .note sections, which only name the compiler); the
# manual pages are compressed with gzip -9n (-n keeps no name or time stamp,
# so the same page gives the same bytes); the package's copyright file and
# changelog go into /usr/share/doc/<package>, and lintian's overrides, each
# with its reason, into /usr/share/lintian/overrides/<package>.

set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${root}/bin)
  message(FATAL_ERROR "package-staging: no programs under ${root}/bin")
endif()

function(compress file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "package-staging: gzip -9n ${file} failed: ${status}")
  endif()
endfunction()

file(GLOB programs ${root}/bin/*)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_EXERCISES_STRIP} --remove-section=.comment
                          --remove-section=.note ${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "package-staging: ${CPACK_EXERCISES_STRIP} ${program} failed: ${status}")
  endif()
endforeach()

file(GLOB pages ${root}/share/man/man1/*.1)
foreach(page IN LISTS pages)
  compress(${page})
endforeach()

function(add_file source destination name)
  configure_file(${source} ${destination}/${name} COPYONLY)
  file(CHMOD ${destination}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
add_file(${CPACK_EXERCISES_COPYRIGHT} ${doc} copyright)
add_file(${CPACK_EXERCISES_CHANGELOG} ${doc} changelog.Debian)
compress(${doc}/changelog.Debian)
add_file(${CPACK_EXERCISES_LINTIAN_OVERRIDES} ${root}/share/lintian/overrides
         ${CPACK_PACKAGE_NAME})

# Folders made here take the umask of whoever builds; Debian wants 0755.
file(GLOB_RECURSE folders LIST_DIRECTORIES true ${root}/*)
list(APPEND folders ${root})
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${folder})
    file(CHMOD ${folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
