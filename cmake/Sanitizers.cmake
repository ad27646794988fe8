# IMAGESAVER_SANITIZE=address,undefined builds everything with those sanitizers; thread likewise.
if(IMAGESAVER_SANITIZE)
  add_compile_options(-fsanitize=${IMAGESAVER_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${IMAGESAVER_SANITIZE})
  if(IMAGESAVER_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()
