# imagesaver_frames: the frame engine, the rectangle and region styles and their builders.
imagesaver_library(imagesaver_frames
  ${CMAKE_CURRENT_LIST_DIR}/BarsRegion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuiltInFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuiltInStyles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Fade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameCompose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pivot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RandomSquaresRegion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RectangleStyles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegionStyles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShredRegion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeckleRegion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StretchFlip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TriangleRegion.cpp
)
# The pivots must round exactly the products the direct formula rounds: no fused multiply-add.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Pivot.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
target_link_libraries(imagesaver_frames PUBLIC imagesaver_platform imagesaver_effects)
