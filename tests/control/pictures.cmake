# Picture loading and preparation: engine tests (fixtures are made by the tests themselves).
imagesaver_gtest(pictures_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PictureTestFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureLoaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureExifTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PicturePreparationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureCaptionTest.cpp
  LIBS imagesaver_pictures JPEG::JPEG GIF::GIF)

# The Qt half (plug-in decoder, caption fonts), offscreen.
imagesaver_qtest(pictures_qt_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PictureQtTest.cpp
  LIBS imagesaver_pictures_qt Qt6::Gui)
