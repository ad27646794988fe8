# The transition control's own tests: properties and painting, the hand-over channel, and the
# animation's event sequences (unthreaded and threaded, with a virtual clock).
imagesaver_gtest(control_animation_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/HandOverTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TavelscreenTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TavelscreenAnimationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TavelscreenThreadTest.cpp
  LIBS imagesaver_control)
imagesaver_qtest(control_animation_qtest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TavelscreenWidgetTest.cpp
  LIBS imagesaver_control_qt)
imagesaver_qtest(control_transition_command_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransitionCommandTest.cpp
  LIBS Qt6::Gui)
target_compile_definitions(control_transition_command_test PRIVATE
  IMAGESAVER_TOOL="$<TARGET_FILE:imagesaver-tool>")
add_dependencies(control_transition_command_test imagesaver-tool)
