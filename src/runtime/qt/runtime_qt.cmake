# The slideshow's windows over Qt (the driver, full-screen, mirror and preview windows).
imagesaver_library(imagesaver_runtime_qt
  ${CMAKE_CURRENT_LIST_DIR}/ForeignWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FullscreenForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MultiScreenForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunTavelscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerminationSignal.cpp
)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(imagesaver_runtime_qt PUBLIC imagesaver_runtime imagesaver_control_qt
  imagesaver_pictures_qt imagesaver_startup imagesaver_settings Qt6::Widgets PkgConfig::XCB)
