# vantolux_library(<name> [PORTABLE <files...>] [WINDOWS <files...>] [NATIVE <files...>]
#                  [LIBS <libs...>] [WINDOWS_LIBS <libs...>])
# The static library of a subsystem folder: the PORTABLE sources in both builds,
# the WINDOWS ones in the Windows build and the NATIVE ones in the native build;
# it links LIBS in both and WINDOWS_LIBS after them in the Windows build.
function(vantolux_library NAME)
  cmake_parse_arguments(L "" "" "PORTABLE;WINDOWS;NATIVE;LIBS;WINDOWS_LIBS" ${ARGN})
  if(VANTOLUX_WINDOWS)
    add_library(${NAME} STATIC ${L_PORTABLE} ${L_WINDOWS})
    target_link_libraries(${NAME} PUBLIC ${L_LIBS} ${L_WINDOWS_LIBS})
  else()
    add_library(${NAME} STATIC ${L_PORTABLE} ${L_NATIVE})
    target_link_libraries(${NAME} PUBLIC ${L_LIBS})
  endif()
  if(VANTOLUX_COVERAGE_FLAGS)
    target_compile_options(${NAME} PRIVATE ${VANTOLUX_COVERAGE_FLAGS})
  endif()
endfunction()
