# imagesaver_control_qt: the transition control's Qt host (widget, dispatcher, TAnimateThread).
imagesaver_library(imagesaver_control_qt
  ${CMAKE_CURRENT_LIST_DIR}/AnimateThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavelscreenWidget.cpp
)
target_link_libraries(imagesaver_control_qt PUBLIC imagesaver_control Qt6::Widgets)
