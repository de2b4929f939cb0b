# Debian's CMake has no imported wxWidgets target: wrap the variables that
# find_package(wxWidgets) sets in an interface target of our own.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base stc aui html xrc adv propgrid)
add_library(keldra_wx INTERFACE)
add_library(keldra::wx ALIAS keldra_wx)
target_include_directories(keldra_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(keldra_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(keldra_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(keldra_wx INTERFACE ${wxWidgets_LIBRARIES})
