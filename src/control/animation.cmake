# imagesaver_control: the transition control's state, painting rules and animation (no Qt).
imagesaver_library(imagesaver_control
  ${CMAKE_CURRENT_LIST_DIR}/AnimateWorker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HandOver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tavelscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavelscreenAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransparentKey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualAnimationHost.cpp
)
target_link_libraries(imagesaver_control PUBLIC imagesaver_frames imagesaver_pictures
  imagesaver_platform Threads::Threads)
