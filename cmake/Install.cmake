# The installed tree. The program reads qento.zip from the folder of its resolved executable, so
# the two share a folder of their own under lib/, and bin/ holds a relative link to the program;
# the desktop entry, icon, AppStream metadata and manual page go under share/.
include(GNUInstallDirs)

# Debian wants manual pages and changelogs compressed at gzip's highest level, without a time
# stamp so that the same sources give the same package. They are made when the build is
# configured, so that an install needs no target of their own built.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(orlenta_gzip input output)
    get_filename_component(output_dir ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${output_dir})
    execute_process(COMMAND ${GZIP_PROGRAM} -9 --no-name --stdout ${input} OUTPUT_FILE ${output}
                    COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()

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

set(manual_page ${CMAKE_BINARY_DIR}/man/orlenta-student.1)
configure_file(${PROJECT_SOURCE_DIR}/docs/orlenta-student.1.in ${manual_page} @ONLY)
orlenta_gzip(${manual_page} ${manual_page}.gz)
install(FILES ${manual_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
