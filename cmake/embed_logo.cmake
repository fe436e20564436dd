# The program logo (assets/logo.png, made from assets/logo.svg by
# scripts/make-logo) compiled into the binary as a byte array.
set(LOGO_PNG ${CMAKE_SOURCE_DIR}/assets/logo.png)
set(LOGO_CPP ${CMAKE_BINARY_DIR}/generated/logo_png.cpp)
add_custom_command(
  OUTPUT ${LOGO_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${LOGO_PNG} -DOUTPUT=${LOGO_CPP} -DSYMBOL=embedded_logo_png
          -DHEADER=app/logo.h -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  DEPENDS ${LOGO_PNG} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  COMMENT "Embedding the logo"
  VERBATIM)
add_library(corvanelle_logo OBJECT ${LOGO_CPP})
target_include_directories(corvanelle_logo PRIVATE ${CMAKE_SOURCE_DIR}/src)
