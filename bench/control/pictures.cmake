# Loading and fitting large photos (Google Benchmark); scripts/bench-pictures.sh adds the
# whole-process comparison with djpeg and vipsthumbnail.
add_executable(pictures_bench ${CMAKE_CURRENT_LIST_DIR}/PictureBench.cpp)
target_link_libraries(pictures_bench PRIVATE imagesaver_pictures JPEG::JPEG benchmark::benchmark imagesaver_warnings)
