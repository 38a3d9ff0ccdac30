# SPDX-License-Identifier: GPL-3.0-or-later
# The toolchain of the static Qt for Windows that scripts/build-windows-qt
# builds: Qt's own file, from where KELMARO_WINDOWS_QT says, by default
# ~/.cache/kelmaro/qt6.8-windows-static. It chains to mingw-w64-x86_64.cmake.
if(DEFINED ENV{KELMARO_WINDOWS_QT} AND NOT "$ENV{KELMARO_WINDOWS_QT}" STREQUAL "")
  set(kelmaro_windows_qt "$ENV{KELMARO_WINDOWS_QT}")
else()
  set(kelmaro_windows_qt "$ENV{HOME}/.cache/kelmaro/qt6.8-windows-static")
endif()
if(NOT EXISTS "${kelmaro_windows_qt}/lib/cmake/Qt6/qt.toolchain.cmake")
  message(FATAL_ERROR "No static Qt for Windows in ${kelmaro_windows_qt}: run scripts/build-windows-qt")
endif()
include("${kelmaro_windows_qt}/lib/cmake/Qt6/qt.toolchain.cmake")
# Debian's Qt 6.8 leaves the static plugins out unless asked for; the
# program needs the Windows platform plugin and the Windows styles.
set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF CACHE BOOL "Link Qt's default static plugins")
