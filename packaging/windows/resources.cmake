# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows resources, configured from the project's version and id. Included by
# src/ for a Windows build, and by the test that compiles them with windres.
set(KELMARO_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
configure_file(${KELMARO_WINDOWS_DIR}/kelmaro.manifest.in ${PROJECT_BINARY_DIR}/kelmaro.manifest @ONLY)
configure_file(${KELMARO_WINDOWS_DIR}/kelmaro.rc.in ${PROJECT_BINARY_DIR}/kelmaro.rc @ONLY)
set(KELMARO_WINDOWS_RC ${PROJECT_BINARY_DIR}/kelmaro.rc)
