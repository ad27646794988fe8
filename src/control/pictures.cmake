# imagesaver_pictures: picture loading (JPEG through libjpeg-turbo, GIF through giflib, other
# formats through a decoder the front end registers) and the preparation steps. No Qt.
imagesaver_library(imagesaver_pictures
  ${CMAKE_CURRENT_LIST_DIR}/Caption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExifOrientation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GifDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegErrorManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PicturePreparation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureScaler.cpp
)
target_link_libraries(imagesaver_pictures PUBLIC imagesaver_platform PRIVATE JPEG::JPEG GIF::GIF)
