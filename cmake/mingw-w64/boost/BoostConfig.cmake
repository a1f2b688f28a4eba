# Boost's header libraries for the Windows cross build, taken from the build machine. The include
# path gets a private folder that holds only a link to the boost folder: the folder around it,
# /usr/include, also holds glibc's headers, which would shadow MinGW-w64's. As an imported target's
# folder it is a system include, so Boost's own headers raise no warnings in our build.
if(TARGET Boost::headers)
  return()
endif()

foreach(component IN LISTS Boost_FIND_COMPONENTS)
  if(NOT component STREQUAL "headers" AND Boost_FIND_REQUIRED_${component})
    set(Boost_FOUND FALSE)
    set(Boost_NOT_FOUND_MESSAGE "the Windows build has Boost's header libraries only, not ${component}")
    return()
  endif()
endforeach()

set(_boost_link_folder "${CMAKE_BINARY_DIR}/mingw-w64-boost")
file(MAKE_DIRECTORY "${_boost_link_folder}")
file(CREATE_LINK "${MINGW_BOOST_HEADERS}" "${_boost_link_folder}/boost" SYMBOLIC)

add_library(Boost::headers INTERFACE IMPORTED)
set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_boost_link_folder}")
set(Boost_headers_FOUND TRUE)
set(Boost_INCLUDE_DIRS "${_boost_link_folder}")
unset(_boost_link_folder)
