# One frame of every style against one frame's memcpy; scripts/bench-frames.sh runs it.
add_executable(frames_bench ${CMAKE_CURRENT_LIST_DIR}/FrameBench.cpp)
target_link_libraries(frames_bench PRIVATE imagesaver_frames benchmark::benchmark imagesaver_warnings)
