# Picture decoders: one fuzzer per path (JPEG, GIF, the Qt plug-ins).
imagesaver_fuzzer(jpeg ${CMAKE_CURRENT_LIST_DIR}/FuzzPictureJpeg.cpp)
target_link_libraries(fuzz_jpeg PRIVATE imagesaver_pictures)
imagesaver_fuzzer(gif ${CMAKE_CURRENT_LIST_DIR}/FuzzPictureGif.cpp)
target_link_libraries(fuzz_gif PRIVATE imagesaver_pictures)
imagesaver_fuzzer(qtimage ${CMAKE_CURRENT_LIST_DIR}/FuzzPictureQtImage.cpp)
target_link_libraries(fuzz_qtimage PRIVATE imagesaver_pictures_qt Qt6::Gui)
