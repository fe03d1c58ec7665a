# Converts the system's console font and stroke font into C++ sources at build time.
# Sets BLIV_FONT_SOURCES (generated .cpp files) and BLIV_FONT_INCLUDE_DIR.
set(BLIV_CONSOLE_FONT /usr/share/consolefonts/Lat15-VGA8.psf.gz
    CACHE FILEPATH "8x8 console font (PSF) for the bitmap text font")
set(BLIV_STROKE_FONT /usr/share/hershey-fonts/rowmans.jhf
    CACHE FILEPATH "Simplex roman stroke font (.jhf) for the small text font")

if(NOT EXISTS ${BLIV_CONSOLE_FONT})
  message(FATAL_ERROR "Console font ${BLIV_CONSOLE_FONT} not found: install the Debian "
                      "package console-setup-linux (or set BLIV_CONSOLE_FONT to a VGA8 font)")
endif()
if(NOT EXISTS ${BLIV_STROKE_FONT})
  message(FATAL_ERROR "Stroke font ${BLIV_STROKE_FONT} not found: install the Debian "
                      "package hershey-fonts-data (or set BLIV_STROKE_FONT)")
endif()

find_package(ZLIB REQUIRED)

add_executable(psf_to_cpp ${PROJECT_SOURCE_DIR}/tools/psf_to_cpp.cpp)
target_link_libraries(psf_to_cpp PRIVATE ZLIB::ZLIB)
add_executable(hershey_to_cpp ${PROJECT_SOURCE_DIR}/tools/hershey_to_cpp.cpp)

set(BLIV_FONT_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${BLIV_FONT_INCLUDE_DIR})

add_custom_command(
  OUTPUT ${BLIV_FONT_INCLUDE_DIR}/font_bitmap_data.cpp
  COMMAND psf_to_cpp ${BLIV_CONSOLE_FONT} ${BLIV_FONT_INCLUDE_DIR}/font_bitmap_data.cpp
  DEPENDS psf_to_cpp ${BLIV_CONSOLE_FONT}
  COMMENT "Converting the console font")
add_custom_command(
  OUTPUT ${BLIV_FONT_INCLUDE_DIR}/font_stroked_data.cpp
  COMMAND hershey_to_cpp ${BLIV_STROKE_FONT} ${BLIV_FONT_INCLUDE_DIR}/font_stroked_data.cpp
  DEPENDS hershey_to_cpp ${BLIV_STROKE_FONT}
  COMMENT "Converting the stroke font")

set(BLIV_FONT_SOURCES
    ${BLIV_FONT_INCLUDE_DIR}/font_bitmap_data.cpp
    ${BLIV_FONT_INCLUDE_DIR}/font_stroked_data.cpp)
