# SPDX-License-Identifier: GPL-3.0-or-later
# kelmaro_windows_resources(DIR): writes the Windows resource script and
# manifest into DIR, from the project's version and id, and sets
# KELMARO_WINDOWS_RC to the script. Called for the Windows build, and by the
# tests, which compile the script with windres.
set(KELMARO_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(kelmaro_windows_resources dir)
  set(KELMARO_RESOURCES_DIR ${dir})
  configure_file(${KELMARO_WINDOWS_DIR}/kelmaro.manifest.in ${dir}/kelmaro.manifest @ONLY)
  configure_file(${KELMARO_WINDOWS_DIR}/kelmaro.rc.in ${dir}/kelmaro.rc @ONLY)
  set(KELMARO_WINDOWS_RC ${dir}/kelmaro.rc PARENT_SCOPE)
endfunction()
