# Compile and link options shared by every target of ours. Targets link
# keldra::options instead of relying on directory-wide settings.
add_library(keldra_options INTERFACE)
add_library(keldra::options ALIAS keldra_options)
target_compile_options(keldra_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wno-unused-parameter>)
if(KELDRA_SANITIZE)
  target_compile_options(keldra_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(keldra_options INTERFACE -fsanitize=address,undefined)
endif()
find_package(Threads REQUIRED)
target_link_libraries(keldra_options INTERFACE Threads::Threads)
