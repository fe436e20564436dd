# Libraries the core links. Each entry is an imported target from pkg-config
# or a CMake package; add new ones here so the tests pick them up too.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

set(CORVANELLE_DEPS
  PkgConfig::FREETYPE
  PkgConfig::FONTCONFIG
)
