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

# System DLLs that nothing before the first paint calls, named in the image's
# delay-load table instead of its import table: the loader maps each at the
# first call of one of its functions, not when the process starts (the
# shell's library, with the two it brings, at the tray icon's addition after
# the first paint, COM automation when a page or a note needs it; COM itself
# Wine's input-method library brings when the frame is activated). Some of
# their callers are in the libraries we only call (Scintilla). Each import
# library is made from every function of the system's own one.
function(_quillmere_delay_load dll)
  find_library(_imports_${dll} NAMES ${dll} REQUIRED NO_CACHE)
  set(dir ${CMAKE_BINARY_DIR}/delay-load)
  set(def ${dir}/${dll}.def)
  set(lib ${dir}/lib${dll}-delay.a)
  if(NOT EXISTS ${lib} OR ${_imports_${dll}} IS_NEWER_THAN ${lib})
    file(MAKE_DIRECTORY ${dir})
    execute_process(COMMAND ${CMAKE_NM} ${_imports_${dll}} OUTPUT_VARIABLE symbols ERROR_QUIET
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "I __imp_[A-Za-z0-9_]+" entries "${symbols}")
    list(TRANSFORM entries REPLACE "^I __imp_" "")
    list(REMOVE_DUPLICATES entries)
    list(JOIN entries "\n" names)
    file(WRITE ${def} "LIBRARY ${dll}.dll\nEXPORTS\n${names}\n")
    execute_process(COMMAND ${CMAKE_DLLTOOL} --output-delaylib ${lib} --def ${def} --dllname ${dll}.dll
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(_delay_${dll} ${lib} PARENT_SCOPE)
endfunction()
_quillmere_delay_load(oleaut32)
_quillmere_delay_load(shell32)
_quillmere_delay_load(ole32)

_quillmere_dep(win32 LINK
  comctl32 comdlg32 ${_delay_shell32} shlwapi ${_delay_ole32} ${_delay_oleaut32} uuid imm32 msimg32 winspool advapi32 gdi32 user32 kernel32 version)
_quillmere_dep(zlib     LIBS z                INCLUDES ${_p}/include)
_quillmere_dep(minizip  LIBS minizip          INCLUDES ${_p}/include LINK deps::zlib)
_quillmere_dep(png      LIBS png16            INCLUDES ${_p}/include LINK deps::zlib)
_quillmere_dep(jpeg     LIBS jpeg             INCLUDES ${_p}/include)
# libtiff calls libjpeg and zlib, whose archives an earlier library may have put
# before it on the link line (CMake lists each archive once): name them again.
_quillmere_dep(tiff     LIBS tiff             INCLUDES ${_p}/include LINK "deps::jpeg;deps::zlib;-L${_p}/lib;-ljpeg;-lz")
_quillmere_dep(tinyxml  LIBS tinyxml          INCLUDES ${_p}/include)
_quillmere_dep(agg      LIBS agg              INCLUDES ${_p}/include/agg)
# Scintilla calls the input-method, GDI and COM libraries, which an earlier
# library may have put before it on the link line: name them again.
_quillmere_dep(scintilla LIBS "scintilla;lexilla" INCLUDES "${_p}/include/scintilla;${_p}/include/lexilla"
  LINK "deps::win32;-limm32;-lmsimg32;${_delay_ole32};${_delay_oleaut32};-luuid;-lgdi32;-luser32")
# libxml2's tolerant HTML parser (note documents); static, so LIBXML_STATIC.
_quillmere_dep(xml2     LIBS xml2             INCLUDES ${_p}/include/libxml2 LINK ws2_32)
set_property(TARGET deps::xml2 PROPERTY INTERFACE_COMPILE_DEFINITIONS LIBXML_STATIC)
_quillmere_dep(gtest    LIBS "gmock;gtest"    INCLUDES ${_p}/include)
