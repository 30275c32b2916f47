# The third-party libraries, built by deps/build-deps.sh into one static prefix.
set(_p ${QUILLMERE_DEPS_PREFIX})

function(_quillmere_dep name)
  cmake_parse_arguments(D "" "" "LIBS;INCLUDES;LINK" ${ARGN})
  add_library(deps::${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${D_LIBS})
    list(APPEND libs ${_p}/lib/lib${l}.a)
  endforeach()
  set_target_properties(deps::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${D_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libs};${D_LINK}")
endfunction()

_quillmere_dep(win32 LINK
  comctl32 comdlg32 shell32 shlwapi ole32 oleaut32 uuid imm32 msimg32 winspool advapi32 gdi32 user32 kernel32 version)
_quillmere_dep(zlib     LIBS z                INCLUDES ${_p}/include)
_quillmere_dep(minizip  LIBS minizip          INCLUDES ${_p}/include LINK deps::zlib)
_quillmere_dep(png      LIBS png16            INCLUDES ${_p}/include LINK deps::zlib)
_quillmere_dep(jpeg     LIBS jpeg             INCLUDES ${_p}/include)
# libtiff calls libjpeg and zlib, whose archives an earlier library may have put
# before it on the link line (CMake lists each archive once): name them again.
_quillmere_dep(tiff     LIBS tiff             INCLUDES ${_p}/include LINK "deps::jpeg;deps::zlib;-L${_p}/lib;-ljpeg;-lz")
_quillmere_dep(tinyxml  LIBS tinyxml          INCLUDES ${_p}/include)
_quillmere_dep(agg      LIBS agg              INCLUDES ${_p}/include/agg)
_quillmere_dep(scintilla LIBS "scintilla;lexilla" INCLUDES "${_p}/include/scintilla;${_p}/include/lexilla" LINK deps::win32)
# libxml2's tolerant HTML parser (note documents); static, so LIBXML_STATIC.
_quillmere_dep(xml2     LIBS xml2             INCLUDES ${_p}/include/libxml2 LINK ws2_32)
set_property(TARGET deps::xml2 PROPERTY INTERFACE_COMPILE_DEFINITIONS LIBXML_STATIC)
_quillmere_dep(gtest    LIBS "gmock;gtest"    INCLUDES ${_p}/include)
