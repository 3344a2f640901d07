# The program's files for `make install`, `cmake --install` and the package;
# tests and benchmarks stay in the build folder.
include(GNUInstallDirs)
install(TARGETS qt77-config DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET qt77-sim)
  install(TARGETS qt77-sim DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_BINARY_DIR}/man/qt77-config.1 ${CMAKE_BINARY_DIR}/man/qt77-sim.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/keypad.cfg DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# One completion file serves both commands; bash-completion looks it up by
# the command's name.
install(FILES completion/qt77-config DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES completion/qt77-config DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME qt77-sim)
# The zsh completion of both, where Debian's zsh looks for packaged ones.
install(FILES completion/_qt77-config DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
