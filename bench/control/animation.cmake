# One animation step in an offscreen Qt window against one frame's memcpy, and its parts.
add_executable(control_animation_bench ${CMAKE_CURRENT_LIST_DIR}/AnimationBench.cpp)
target_link_libraries(control_animation_bench PRIVATE imagesaver_control_qt Qt6::Widgets
  benchmark::benchmark imagesaver_warnings)
