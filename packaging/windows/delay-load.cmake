# SPDX-License-Identifier: GPL-3.0-or-later
# Windows looks for a program's libraries in the program's own folder first,
# unless they are among its KnownDLLs; a teacher runs kelmaro.exe from
# wherever it was saved, often a Downloads folder any web site can drop a
# file in. The libraries the program imports from outside KnownDLLs are
# therefore delay-loaded: loaded at their first call, once main() has told
# Windows to look in System32 alone (SetDefaultDllDirectories).
#   kelmaro_delay_load(TARGET)
set(KELMARO_DELAY_LOADED AUTHZ d3d11 d3d12 d3d9 dwmapi DWrite dxgi NETAPI32 USERENV UxTheme VERSION
    WINMM WTSAPI32)

function(kelmaro_delay_load target)
  if(MSVC)
    foreach(dll IN LISTS KELMARO_DELAY_LOADED)
      target_link_options(${target} PRIVATE /DELAYLOAD:${dll}.dll)
    endforeach()
    target_link_libraries(${target} PRIVATE delayimp)
    return()
  endif()
  # MinGW's linker has no /DELAYLOAD: a delay-import library under the
  # ordinary one's name, in a folder searched first, takes its place.
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/delay-import)
  set(libs)
  foreach(dll IN LISTS KELMARO_DELAY_LOADED)
    string(TOLOWER ${dll} name)
    find_library(KELMARO_IMPORT_${name} NAMES ${name} REQUIRED NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH)
    add_custom_command(OUTPUT ${dir}/lib${name}.a
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${PROJECT_SOURCE_DIR}/packaging/windows/delay-import-lib ${CMAKE_NM} ${CMAKE_DLLTOOL}
              ${KELMARO_IMPORT_${name}} ${dll}.dll ${dir}/lib${name}.a
      DEPENDS ${KELMARO_IMPORT_${name}} ${PROJECT_SOURCE_DIR}/packaging/windows/delay-import-lib
      COMMENT "Delay-import library for ${dll}.dll")
    list(APPEND libs ${dir}/lib${name}.a)
  endforeach()
  add_custom_target(${target}_delay_import DEPENDS ${libs})
  add_dependencies(${target} ${target}_delay_import)
  # A library added to the list or made anew relinks the program.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${libs})
  # The helper fills in the delay-loaded addresses, in .idata: writable, as
  # binutils 2.44 no longer links it.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${KELMARO_PYTHON} ${PROJECT_SOURCE_DIR}/packaging/windows/writable-import-table $<TARGET_FILE:${target}>
    VERBATIM)
  target_link_directories(${target} BEFORE PRIVATE ${dir})
endfunction()
