# The program's files for `make install`, `cmake --install` and the package;
# tests and benchmarks stay in the build folder.
include(GNUInstallDirs)
install(TARGETS qt77-config DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET qt77-sim)
  install(TARGETS qt77-sim DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# Who answers for the package: its Maintainer field and the changelog's
# trailer. A packager sets it: -DQT77_MAINTAINER="Name <address>".
set(QT77_MAINTAINER "qt77-config authors <qt77-config@example.org>" CACHE STRING
  "The package's maintainer, as Name <address>")

# gzip_copy(SOURCE TARGET): TARGET is SOURCE compressed the reproducible way
# (no name, no time stamp), as Debian ships man pages and changelogs.
function(gzip_copy source target)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${source} failed")
  endif()
endfunction()
foreach(page qt77-config.1 qt77-sim.1)
  gzip_copy(${CMAKE_BINARY_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
gzip_copy(${CMAKE_BINARY_DIR}/doc/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)

install(FILES ${CMAKE_BINARY_DIR}/man/qt77-config.1.gz ${CMAKE_BINARY_DIR}/man/qt77-sim.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
# The README's examples and the picture it shows, beside it as it names them.
file(GLOB QT77_EXAMPLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.cfg
  ${CMAKE_SOURCE_DIR}/examples/*.json)
install(FILES ${QT77_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES docs/wiring-sheet.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# One completion file serves both commands; bash-completion looks it up by
# the command's name.
install(FILES completion/qt77-config DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES completion/qt77-config DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME qt77-sim)
# The zsh completion of both, where Debian's zsh looks for packaged ones.
install(FILES completion/_qt77-config DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
