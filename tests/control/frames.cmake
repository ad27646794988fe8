# The frame engine, the rectangle and region styles and their builders.
imagesaver_gtest(frames_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FrameEngineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameStylesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameRectangleStylesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameRegionStylesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameFadeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FramePictureGeometryTest.cpp
  LIBS imagesaver_frames)
