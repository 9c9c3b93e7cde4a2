# The PNG and JPEG libraries the framework's image loaders call. Debian's framework package
# leaves its bundled copies out and links the system's own, through a target it creates only on
# Linux; elsewhere (the Windows cross build) they come from find_package, static.

add_library(corvane_image_codecs INTERFACE)

if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(corvane_image_codecs INTERFACE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
else()
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    target_link_libraries(corvane_image_codecs INTERFACE PNG::PNG JPEG::JPEG)
endif()

if(MINGW)
    target_include_directories(corvane_image_codecs BEFORE INTERFACE ${CMAKE_CURRENT_LIST_DIR}/mingw-jpeg-shim)
endif()
