# The installed tree. The program reads qento.zip from the folder of its resolved executable, so
# the two share a folder of their own under lib/, and bin/ holds a relative link to the program;
# the desktop entry, icon and AppStream metadata go under share/.
include(GNUInstallDirs)

# Everything below is the reader's; the serialization library installs its own components.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME reader)

set(ORLENTA_APP_ID org.example.orlentastudent)
set(program_dir lib/orlenta-student)
install(TARGETS orlenta-student RUNTIME DESTINATION ${program_dir})
install(FILES ${ORLENTA_SAMPLE_ARCHIVE} DESTINATION ${program_dir})

# install(FILES) copies a link as a link.
file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${program_dir}/orlenta-student)
set(program_link ${CMAKE_BINARY_DIR}/install-link/orlenta-student)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
file(CREATE_LINK ${link_target} ${program_link} SYMBOLIC)
install(FILES ${program_link} DESTINATION ${CMAKE_INSTALL_BINDIR})

set(desktop ${PROJECT_SOURCE_DIR}/desktop)
install(FILES ${desktop}/${ORLENTA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${desktop}/${ORLENTA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
set(icons ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${desktop}/icon/orlenta-student.svg
        DESTINATION ${icons}/scalable/apps RENAME ${ORLENTA_APP_ID}.svg)
foreach(size IN ITEMS 48 64 128 256)
    install(FILES ${desktop}/icon/orlenta-student-${size}.png
            DESTINATION ${icons}/${size}x${size}/apps RENAME ${ORLENTA_APP_ID}.png)
endforeach()
