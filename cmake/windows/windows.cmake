# The Windows programs, included by CMakeLists.txt when cross-building (cmake/windows/mingw-w64.cmake):
# halvern.exe runs as a window program (no console opens with it), halvern-cli.exe is the same program
# as a console one, so that --import, --report, --headless and the rest write to cmd and PowerShell,
# into pipes, and give their exit codes. Both carry the icon and the manifest (cmake/windows/halvern.rc).
enable_language(RC)

# The icon file (.ico with every size) made from the PNG icons of the Linux build; without it the
# programs carry only the manifest.
set(HALVERN_WINDOWS_ICON "" CACHE FILEPATH "The program's .ico file, put into halvern.exe")
set(HALVERN_RC_DEFINES "HALVERN_VERSION_TEXT=\\\"${PROJECT_VERSION}\\\"")
string(REPLACE "." "," HALVERN_VERSION_COMMAS "${PROJECT_VERSION}")
list(APPEND HALVERN_RC_DEFINES "HALVERN_VERSION_NUMBERS=${HALVERN_VERSION_COMMAS},0")
if(HALVERN_WINDOWS_ICON)
  list(APPEND HALVERN_RC_DEFINES "HALVERN_ICON_FILE=\\\"${HALVERN_WINDOWS_ICON}\\\"")
endif()
set(HALVERN_RC ${CMAKE_SOURCE_DIR}/cmake/windows/halvern.rc)
set_source_files_properties(${HALVERN_RC} PROPERTIES COMPILE_DEFINITIONS "${HALVERN_RC_DEFINES}"
                            OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/windows/halvern.manifest;${HALVERN_WINDOWS_ICON}")

target_sources(halvern PRIVATE ${HALVERN_RC})
set_target_properties(halvern PROPERTIES WIN32_EXECUTABLE ON)

add_executable(halvern_cli src/main.cpp ${HALVERN_RC})
set_target_properties(halvern_cli PROPERTIES OUTPUT_NAME halvern-cli)
target_compile_options(halvern_cli PRIVATE ${HALVERN_WARNINGS})
target_link_libraries(halvern_cli PRIVATE halvern_program)
target_compile_definitions(halvern_cli PRIVATE HALVERN_VERSION="${PROJECT_VERSION}")
