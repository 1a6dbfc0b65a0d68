# Animated GIFs in memory: the only code that knows giflib.
find_package(GIF REQUIRED)
add_library(calventirasto_gif STATIC ${CMAKE_CURRENT_LIST_DIR}/gif_file.cpp)
target_link_libraries(calventirasto_gif PUBLIC calventirasto_core PRIVATE GIF::GIF)
