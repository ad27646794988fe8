# Loading and fitting large photos (Google Benchmark); scripts/bench-pictures.sh adds the
# whole-process comparison with djpeg and vipsthumbnail.
add_executable(pictures_bench ${CMAKE_CURRENT_LIST_DIR}/PictureBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/control/PictureTestFiles.cpp)
target_include_directories(pictures_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/control)
target_link_libraries(pictures_bench PRIVATE imagesaver_pictures JPEG::JPEG GIF::GIF benchmark::benchmark imagesaver_warnings)
