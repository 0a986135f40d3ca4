# Fails when a file of gui/ or app/ other than the image reader and the
# images filter names Qt's image reader: a format's checks, messages and
# memory limits stay in one place. Run as
#   cmake -DSOURCE_DIR=<top of the tree> -P one_image_reader.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed
  gui/foundation/images/image_loading.cpp
  gui/foundation/images/image_open_filter.cpp)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/gui/*.h ${SOURCE_DIR}/gui/*.cpp ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)
set(readers "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} uses REGEX "QImage(R)eader")
  if(uses AND NOT source IN_LIST allowed)
    list(APPEND readers ${source})
  endif()
endforeach()
if(NOT sources OR readers)
  message(FATAL_ERROR "Image files are read past gui/foundation/images/image_loading.cpp in: ${readers}")
endif()
