# imagesaver_pictures_qt: the desktop's picture formats (Qt image plug-ins) as the engine's
# fallback decoder, and caption text through Qt's fonts.
imagesaver_library(imagesaver_pictures_qt
  ${CMAKE_CURRENT_LIST_DIR}/QtPictureDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtPictureCaption.cpp
)
target_link_libraries(imagesaver_pictures_qt PUBLIC imagesaver_pictures Qt6::Gui)
