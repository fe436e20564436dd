# Libraries the core links. Each entry is an imported target from pkg-config
# or a CMake package; add new ones here so the tests pick them up too.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The window: GLFW, OpenGL and Dear ImGui (Debian's static build with its
# GLFW/OpenGL3 backends and FreeType rasterizer); libpng decodes the logo.
pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
# Xlib, for mending what a vanished window manager left before GLFW starts.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
# GTK 3 serves the desktop clipboard.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# Table import: zip containers, XML, and the compound files of legacy workbooks.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
include(${CMAKE_CURRENT_LIST_DIR}/embed_logo.cmake)
# Export: the SVG renderer with cairo (images, PDF) and Pango's fontconfig
# font maps, the image encoders, and GIO to show a written file.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpmux)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)

set(CORVANELLE_DEPS
  corvanelle_logo
  PkgConfig::IMGUI  # static: before the shared libraries it needs (FreeType, GLFW, GL)
  PkgConfig::GLFW
  PkgConfig::X11
  PkgConfig::GL
  PkgConfig::PNG
  PkgConfig::FREETYPE
  PkgConfig::FONTCONFIG
  PkgConfig::GTK3
  PkgConfig::RSVG
  PkgConfig::CAIRO
  PkgConfig::PANGO
  PkgConfig::WEBP
  PkgConfig::TIFF
  PkgConfig::JPEG
  PkgConfig::GIO
  PkgConfig::LIBZIP
  PkgConfig::PUGIXML
  PkgConfig::GSF
)
