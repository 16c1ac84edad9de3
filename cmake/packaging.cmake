# What `cmake --install` and the packages hold beside the two programs, and
# CPack's settings: a Debian package on Linux (amd64, arm64 from the cross
# build), a zip of one folder on Windows. The version is the project's; the
# packages' times are SOURCE_DATE_EPOCH, which the Makefile sets.

set(KSUMMA_MAINTAINER "ksumma maintainers <maintainers@users.noreply.c-seed-636c40ff.example>")
set(ks_pages ksumma ksummcfg ksview)
set(ks_out ${CMAKE_BINARY_DIR}/packaging)

# Writes text to file unless the file holds it already, so that what is
# made from it is not made again.
function(ks_write_changed file text)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()

# The manual pages with the version put in. (configure_file would also take
# the bulletins' @CLS@ and @PAUSE@ for variables.)
foreach(page IN LISTS ks_pages)
  set(in ${CMAKE_SOURCE_DIR}/man/${page}.1.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${in})
  file(READ ${in} text)
  string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" text "${text}")
  ks_write_changed(${ks_out}/${page}.1 "${text}")
endforeach()

if(WIN32)
  # One folder: the programs, README.txt and the manual pages as plain
  # text, all with CR LF line ends. Without groff the programs still build,
  # but the zip is not made.
  configure_file(packaging/windows/README.txt.in ${ks_out}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${ks_out}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  set(ks_texts ${ks_out}/README.txt ${ks_out}/LICENSE.txt)
  find_program(KSUMMA_GROFF groff)
  if(KSUMMA_GROFF)
    foreach(page IN LISTS ks_pages)
      add_custom_command(OUTPUT ${ks_out}/${page}.txt
        COMMAND ${KSUMMA_GROFF} -man -Tascii -P-c -P-b -P-o -P-u ${ks_out}/${page}.1
          | sed "s/$/\\r/" > ${ks_out}/${page}.txt
        DEPENDS ${ks_out}/${page}.1 VERBATIM)
      list(APPEND ks_texts ${ks_out}/${page}.txt)
    endforeach()
    add_custom_target(ks_texts ALL DEPENDS ${ks_texts})
  else()
    install(CODE "message(FATAL_ERROR \"groff is needed for the manual pages as text\")")
  endif()
  # demo.bat and the example board it runs ksumma.exe on (the board's files
  # as the BBS keeps them: CR LF in the log, KSUMMA.CFG a binary record).
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/windows/demo.bat)
  file(READ packaging/windows/demo.bat text)
  string(REPLACE "\n" "\r\n" text "${text}")
  ks_write_changed(${ks_out}/demo.bat "${text}")
  install(FILES ${ks_texts} ${ks_out}/demo.bat DESTINATION .)
  install(FILES examples/bbs/CALLERS.LOG examples/bbs/KSUMMA.CFG DESTINATION example)
  if(BUILD_TESTING)
    # README.txt gives the Windows section's command lines as README.md does,
    # and demo.bat, from a folder laid out as the zip's, writes both bulletins.
    add_test(NAME windows_readme_txt COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/windows/check-readme
      ${CMAKE_SOURCE_DIR}/README.md ${ks_out}/README.txt)
    add_test(NAME windows_demo_bat COMMAND sh -c [[
      set -e; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
      "$0" --install "$1" --prefix "$dir/zip" >/dev/null
      sh "$2" "$dir/zip" "$3"]]
      ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/packaging/windows/check-demo ${KSUMMA_WINE})
    set_tests_properties(windows_readme_txt windows_demo_bat PROPERTIES LABELS windows)
  endif()
else()
  # The Debian changelog, made from CHANGELOG.md. A version without its
  # section there still builds, but is neither installed nor packaged.
  set(ks_changelog_script ${CMAKE_SOURCE_DIR}/scripts/debian-changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${ks_changelog_script})
  execute_process(COMMAND sh ${ks_changelog_script} ${PROJECT_VERSION} "${KSUMMA_MAINTAINER}"
      ${CMAKE_SOURCE_DIR}/CHANGELOG.md
    OUTPUT_VARIABLE text ERROR_VARIABLE why RESULT_VARIABLE failed)
  if(failed)
    message(WARNING "${why}")
    install(CODE "message(FATAL_ERROR [[${why}]])")
  endif()
  ks_write_changed(${ks_out}/changelog "${text}")

  # The guard of the nightly run has its page in section 8.
  set(in ${CMAKE_SOURCE_DIR}/man/ksumma-nightly.8.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${in})
  file(READ ${in} text)
  string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" text "${text}")
  ks_write_changed(${ks_out}/ksumma-nightly.8 "${text}")

  # Compressed as Debian's own packages have them: gzip -9n.
  set(ks_gzipped "")
  foreach(file IN ITEMS ${ks_pages} ksumma-nightly changelog)
    set(plain ${ks_out}/${file})
    if(file STREQUAL ksumma-nightly)
      set(plain ${plain}.8)
    elseif(NOT file STREQUAL changelog)
      set(plain ${plain}.1)
    endif()
    add_custom_command(OUTPUT ${plain}.gz COMMAND gzip -9n -c ${plain} > ${plain}.gz
      DEPENDS ${plain} VERBATIM)
    list(APPEND ks_gzipped ${plain}.gz)
  endforeach()
  add_custom_target(ks_gzipped ALL DEPENDS ${ks_gzipped})
  install(FILES ${ks_out}/ksumma.1.gz ${ks_out}/ksummcfg.1.gz ${ks_out}/ksview.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${ks_out}/ksumma-nightly.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
  install(FILES README.md packaging/copyright ${ks_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The nightly run, ready and enabled by nothing: the guard on PATH and the
  # template units whose instance names a board (ksumma-nightly(8)).
  install(PROGRAMS examples/ksumma-nightly DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES examples/systemd/ksumma@.service examples/systemd/ksumma@.timer
    DESTINATION lib/systemd/system)
  install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
    PATTERN "*.py" EXCLUDE PATTERN ".gitattributes" EXCLUDE
    PATTERN "ksumma-nightly" EXCLUDE PATTERN "systemd" EXCLUDE)
endif()

set(CPACK_PACKAGE_NAME ksumma)
set(CPACK_PACKAGE_CONTACT ${KSUMMA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics bulletins from a TriBBS caller log, and their set-up")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ksumma-${PROJECT_VERSION}-windows-x64)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/windows/zip.cmake)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Removal stops and disables the ksumma@ units a sysop enabled.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/prerm ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # A cross build names its target, not the machine that builds it.
  if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL aarch64)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  endif()
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
ksumma reads the caller log of a TriBBS bulletin-board system (which may run
in DOSBox or DOSEMU beside it), counts calls by connection speed and eleven
kinds of caller activity, shows the figures on an 80 x 25 text screen and
writes two bulletins for the board's callers, one with ANSI colours and one
in plain code page 437 text.

ksummcfg is the full-screen editor of KSUMMA.CFG, the configuration record
both programs share with the DOS tools they replace.

ksview shows a bulletin as a caller's 80 x 25 ANSI terminal does: on a
terminal with the BBS's pause prompt, as text for a pipe, or as a web page.")
endif()
include(CPack)
