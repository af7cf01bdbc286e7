# Run by CPack after it has made the packages. CPack gives a package with a shared library under
# /usr/lib maintainer scripts that call ldconfig; Debian has dpkg's ldconfig trigger do that once
# for every package installed together. Each such package is packed again with the trigger in
# place of the two scripts, which hold nothing but the call.
# CPack's two scripts, word for word.
set(script_head "#!/bin/sh\n\nset -e\n\n")
set(generated_postinst "${script_head}if [ \"$1\" = \"configure\" ]; then\n\tldconfig\nfi\n")
set(generated_postrm "${script_head}if [ \"$1\" = \"remove\" ]; then\n\tldconfig\nfi\n")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND dpkg-deb --info ${package} postinst
                    RESULT_VARIABLE no_postinst OUTPUT_QUIET ERROR_QUIET)
    if(no_postinst)
        continue()
    endif()
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    foreach(script IN ITEMS postinst postrm)
        file(READ ${tree}/DEBIAN/${script} text)
        if(NOT "${text}" STREQUAL "${generated_${script}}")
            message(FATAL_ERROR "${package}: the ${script} script does more than call ldconfig:\n"
                                "${text}")
        endif()
        file(REMOVE ${tree}/DEBIAN/${script})
    endforeach()
    file(WRITE ${tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
    file(CHMOD ${tree}/DEBIAN/triggers PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(REMOVE ${package})
    execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
