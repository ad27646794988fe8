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

# Writes the fuzzers' seed corpora; not a test (run: picture_seeds fuzz/corpus).
add_executable(picture_seeds ${CMAKE_CURRENT_LIST_DIR}/PictureSeeds.cpp ${CMAKE_CURRENT_LIST_DIR}/PictureTestFiles.cpp)
target_include_directories(picture_seeds PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(picture_seeds PRIVATE imagesaver_platform Qt6::Gui JPEG::JPEG GIF::GIF imagesaver_warnings)
