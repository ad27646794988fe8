imagesaver_qtest(runtime_windows_qtest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RuntimeWindowsTest.cpp
  LIBS imagesaver_runtime_qt)
imagesaver_qtest(runtime_monitors_qtest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorWindowsTest.cpp
  LIBS imagesaver_runtime_qt)
# Three virtual monitors side by side.
set_tests_properties(runtime_monitors_qtest PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screens.json;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime")
imagesaver_qtest(runtime_hidpi_qtest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HiDpiWindowsTest.cpp
  LIBS imagesaver_runtime_qt)
# One screen scaled to 200 %.
set_tests_properties(runtime_hidpi_qtest PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screens-hidpi.json;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime")
