# Debian packages through CPack's DEB generator: one package per install component.
#
#   tarvo_package(NAME SECTION S SUMMARY "one line" DESCRIPTION "paragraph" [DEPENDS "a, b"])
#     declares the package NAME: its control fields, its copyright file and changelog.
#   tarvo_package_program(TARGET PACKAGE NAME [MANPAGE PAGE])
#     installs the program TARGET into /usr/bin of the package NAME, with the manual page
#     man/PAGE.scd (PAGE such as tarvo600.1) generated at build time.
#   tarvo_package_finish()
#     after every package and program: writes the CPack configuration.
#
# Dependencies on shared libraries come from dpkg-shlibdeps; DEPENDS names only what the
# programs load without linking it (plug-ins).

include_guard(GLOBAL)

set(TARVO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(TARVO_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(TARVO_PACKAGE_MAINTAINER "Tarvo-600 developers <tarvo600@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")

find_program(TARVO_SCDOC scdoc REQUIRED)
find_program(TARVO_PARSECHANGELOG dpkg-parsechangelog REQUIRED)

# The changelog names the package version and the date the manual pages carry.
set(TARVO_CHANGELOG ${TARVO_PACKAGING_DIR}/changelog)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                           ${TARVO_CHANGELOG})
foreach(field Version Timestamp)
  execute_process(COMMAND ${TARVO_PARSECHANGELOG} -l ${TARVO_CHANGELOG} -S ${field}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read ${field} from ${TARVO_CHANGELOG}")
  endif()
  set(TARVO_CHANGELOG_${field} ${value})
endforeach()
if(NOT TARVO_CHANGELOG_Version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog is at version ${TARVO_CHANGELOG_Version}, "
                      "the project at ${PROJECT_VERSION}: add a changelog entry")
endif()

# The changelog as Debian keeps it for a native package, once for all packages.
set(TARVO_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${TARVO_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${TARVO_CHANGELOG} -DOUTPUT=${TARVO_CHANGELOG_GZ}
          -P ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
  DEPENDS ${TARVO_CHANGELOG} ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(tarvo_changelog ALL DEPENDS ${TARVO_CHANGELOG_GZ})

set_property(GLOBAL PROPERTY TARVO_PACKAGES "")

# Everything the packages hold; cpack does not build the whole tree first (the tests need not
# be built to package the programs), so build this target before it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(tarvo_packaged)
add_dependencies(tarvo_packaged tarvo_changelog)

function(tarvo_package name)
  cmake_parse_arguments(ARG "" "SECTION;SUMMARY;DESCRIPTION;DEPENDS" "" ${ARGN})
  string(TOUPPER ${name} component)
  set_property(GLOBAL APPEND PROPERTY TARVO_PACKAGES ${name})
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${name} PARENT_SCOPE)
  set(CPACK_DEBIAN_${component}_PACKAGE_SECTION ${ARG_SECTION} PARENT_SCOPE)
  if(ARG_DEPENDS)
    set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS "${ARG_DEPENDS}" PARENT_SCOPE)
  endif()
  set(CPACK_COMPONENT_${component}_DESCRIPTION "${ARG_SUMMARY}\n${ARG_DESCRIPTION}" PARENT_SCOPE)
  install(FILES ${TARVO_PACKAGING_DIR}/copyright ${TARVO_CHANGELOG_GZ}
          DESTINATION share/doc/${name} COMPONENT ${name})
  if(EXISTS ${TARVO_PACKAGING_DIR}/lintian/${name})
    install(FILES ${TARVO_PACKAGING_DIR}/lintian/${name} DESTINATION share/lintian/overrides
            COMPONENT ${name})
  endif()
endfunction()

function(tarvo_manpage page)
  cmake_parse_arguments(ARG "" "COMPONENT" "" ${ARGN})
  set(source ${CMAKE_SOURCE_DIR}/man/${page}.scd)
  set(output ${TARVO_MAN_DIR}/${page})
  add_custom_command(
    OUTPUT ${output} ${output}.gz
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${TARVO_SCDOC} -DINPUT=${source} -DOUTPUT=${output}
            -DSOURCE_DATE_EPOCH=${TARVO_CHANGELOG_Timestamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
    COMMENT "Generating the manual page ${page}"
    VERBATIM)
  add_custom_target(man_${page} ALL DEPENDS ${output} ${output}.gz)
  add_dependencies(tarvo_packaged man_${page})
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${output}.gz DESTINATION share/man/man${section} COMPONENT ${ARG_COMPONENT})
endfunction()

function(tarvo_package_program target)
  cmake_parse_arguments(ARG "" "PACKAGE;MANPAGE" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION bin COMPONENT ${ARG_PACKAGE})
  add_dependencies(tarvo_packaged ${target})
  if(ARG_MANPAGE)
    tarvo_manpage(${ARG_MANPAGE} COMPONENT ${ARG_PACKAGE})
  endif()
endfunction()

# Call from the directory that declared the packages (it reads their CPACK_ variables).
macro(tarvo_package_finish)
  get_property(CPACK_COMPONENTS_ALL GLOBAL PROPERTY TARVO_PACKAGES)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_PACKAGE_NAME tarvo600)
  set(CPACK_PACKAGE_VENDOR "Tarvo-600 developers")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVO_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  # The packages are built from the tree as it was built for the tests.
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
  include(CPack)
endmacro()
