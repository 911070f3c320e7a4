# Every outside library comes from Debian's packages (scripts/setup-deps installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg PrintSupport Network Sql Test WebEngineWidgets WebChannel)
find_package(OpenSSL 3.0 REQUIRED)
find_package(CURL REQUIRED)
find_package(pugixml REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(LibArchive REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# Inflates package parts whole, several times faster than zlib through libzip.
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(JBIG2DEC REQUIRED IMPORTED_TARGET jbig2dec)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# MuPDF 1.21 is a static archive whose .pc file is incomplete: link its whole chain by name.
add_library(marvane_mupdf INTERFACE)
target_link_libraries(marvane_mupdf INTERFACE mupdf mupdf-third mujs gumbo openjp2 jbig2dec jpeg freetype harfbuzz
  z m)

# SQLCipher is linked statically into executables only (its archive is not position-independent) and
# must never meet the system SQLite that Qt's driver uses: headers here, the archive at the executable.
pkg_check_modules(SQLCIPHER REQUIRED sqlcipher)
find_library(SQLCIPHER_STATIC NAMES libsqlcipher.a REQUIRED)
