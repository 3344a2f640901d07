# The installed face of the program: the man pages and the completion against
# what the binaries' --help says, the set-up script, the package and the
# install rules. Included only when BUILD_TESTING is on.
set(QT77_INSTALL_TESTS ${CMAKE_SOURCE_DIR}/tests/install)
foreach(program qt77-config qt77-sim)
  add_test(NAME ManPage.${program}
    COMMAND bash ${QT77_INSTALL_TESTS}/man_test.sh $<TARGET_FILE:${program}>
      ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_test(NAME Completion.${program}
    COMMAND bash ${QT77_INSTALL_TESTS}/completion_test.sh $<TARGET_FILE:${program}>
      ${CMAKE_SOURCE_DIR}/completion/qt77-config ${CMAKE_SOURCE_DIR}/completion/_qt77-config)
endforeach()
add_test(NAME Readme.ExamplesRunAsWritten
  COMMAND bash ${QT77_INSTALL_TESTS}/readme_test.sh $<TARGET_FILE_DIR:qt77-config>
    ${CMAKE_SOURCE_DIR})
add_test(NAME Setup.InstallsWhatATargetLacks
  COMMAND bash ${QT77_INSTALL_TESTS}/setup_test.sh ${CMAKE_SOURCE_DIR}/scripts/setup.sh)
add_test(NAME Package.DebInstallsAndRuns
  COMMAND bash ${QT77_INSTALL_TESTS}/package_test.sh ${CMAKE_COMMAND}
    ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
foreach(test ManPage.qt77-config ManPage.qt77-sim Completion.qt77-config Completion.qt77-sim
    Readme.ExamplesRunAsWritten Setup.InstallsWhatATargetLacks Package.DebInstallsAndRuns)
  qt77_test_home(home ${test})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${home}")
endforeach()
set_tests_properties(ManPage.qt77-config ManPage.qt77-sim Package.DebInstallsAndRuns
  PROPERTIES SKIP_RETURN_CODE 77)
