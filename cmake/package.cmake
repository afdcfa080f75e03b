# The Debian package: `cpack -G DEB` in the build folder makes one .deb of
# the sixteen programs and exercise-check in /usr/bin, the exercises' valid
# cases, which exercise-check runs a solution on, in
# /usr/share/exercises/cases, the manual pages (gzipped, as Debian wants
# them) in /usr/share/man/man1, and a copyright file and changelog in
# /usr/share/doc/<package>. It is made from what `cmake --install` installs;
# cmake/package-staging.cmake then turns that into Debian's layout. A
# sanitizer or fuzzing build is not for installing, so it offers no package.

if(SANITIZE OR FUZZ)
  return()
endif()

set(PACKAGE_MAINTAINER "Exercises team <exercises-team@users.noreply.invalid>"
    CACHE STRING "Name and address of the Debian package's maintainer")
set(PACKAGE_RELEASE 1 CACHE STRING "The Debian revision of the package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "worked C++ exercises as sixteen small Unix filters")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A statically linked program loads no shared library, so the package
# depends on nothing (the package test checks that the programs name no
# library). Linked dynamically, they need what dpkg-shlibdeps finds.
if(NOT STATIC_PROGRAMS)
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(FILE_COMMAND file)
  if(NOT DPKG_SHLIBDEPS OR NOT FILE_COMMAND)
    message(WARNING "cpack -G DEB needs dpkg-shlibdeps (Debian's dpkg-dev) and file to find "
                    "the dependencies of dynamically linked programs")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# Folders as Debian wants them, whatever the umask of whoever builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The changelog's date is the build's, or SOURCE_DATE_EPOCH's where that is
# set, so that a rebuild of the same tree can give the same package.
string(TIMESTAMP PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${packaging}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${packaging}/changelog.Debian
               @ONLY)

set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-staging.cmake)
# Read by that script, which also strips the programs.
set(CPACK_EXERCISES_COPYRIGHT ${packaging}/copyright)
set(CPACK_EXERCISES_CHANGELOG ${packaging}/changelog.Debian)
set(CPACK_EXERCISES_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
set(CPACK_EXERCISES_STRIP ${CMAKE_STRIP})

include(CPack)
