# What `cmake --install` puts where: the folders a Linux system and its hosts expect (plug-ins
# under lib/vst3, lib/vst and lib/lv2, the standalone app and the render tool in bin, a desktop
# entry, icons, manual pages and the copyright under share). tools/make-package.sh installs this
# under /usr into a staging root and packs it as a Debian package. Included from cmake/Plugin.cmake,
# after tools/Tools.cmake.

set(packageSources ${PROJECT_SOURCE_DIR}/tools/package)
set(packageFiles ${CMAKE_BINARY_DIR}/package)

# Plug-in folders are not multiarch: hosts scan lib/vst3, lib/vst and lib/lv2 under the prefix.
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Corvane_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>" DESTINATION lib/vst3)
install(FILES "$<TARGET_FILE:Corvane_VST>" DESTINATION lib/vst)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Corvane_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>" DESTINATION lib/lv2)
install(PROGRAMS "$<TARGET_FILE:Corvane_Standalone>" DESTINATION bin RENAME corvane)
install(TARGETS corvane-render RUNTIME DESTINATION bin)

# The desktop menu's icons, drawn from the one product icon when the build runs.
add_executable(corvane-scale-icon ${packageSources}/ScaleIcon.cpp)
target_link_libraries(corvane-scale-icon PRIVATE corvane_warnings corvane_plugin_host)

set(productIcon ${PROJECT_SOURCE_DIR}/resources/Corvane_icon1024.png)
set(generatedPackageFiles "")

foreach(size 48 128 256)
    set(icon ${packageFiles}/icons/${size}x${size}/corvane.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packageFiles}/icons/${size}x${size}
        COMMAND corvane-scale-icon ${productIcon} ${size} ${icon}
        DEPENDS corvane-scale-icon ${productIcon}
        VERBATIM)
    list(APPEND generatedPackageFiles ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants manual pages and the changelog compressed the reproducible way (no name, no time).
configure_file(${packageSources}/changelog.in ${packageFiles}/changelog @ONLY)

foreach(document ${packageSources}/corvane.1 ${packageSources}/corvane-render.1 ${packageFiles}/changelog)
    get_filename_component(documentName ${document} NAME)
    set(compressed ${packageFiles}/${documentName}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E copy ${document} ${packageFiles}/${documentName}.tmp
        COMMAND gzip -9nf ${packageFiles}/${documentName}.tmp
        COMMAND ${CMAKE_COMMAND} -E rename ${packageFiles}/${documentName}.tmp.gz ${compressed}
        DEPENDS ${document}
        VERBATIM)
    list(APPEND generatedPackageFiles ${compressed})
endforeach()

add_custom_target(corvane_package_files ALL DEPENDS ${generatedPackageFiles})

install(FILES ${packageFiles}/corvane.1.gz ${packageFiles}/corvane-render.1.gz DESTINATION share/man/man1)
install(FILES ${packageSources}/corvane.desktop DESTINATION share/applications)
install(FILES ${packageSources}/copyright ${packageFiles}/changelog.gz DESTINATION share/doc/corvane)
