# Run by cpack once it has made the zip (CPACK_POST_BUILD_SCRIPTS): makes it
# again from the same folder with Info-ZIP, so that every build of one
# source gives the same bytes. CPack takes the files in the order the file
# system lists them and records the builder's user and group; here they go
# in by name, each with the mode it was installed with, dated
# SOURCE_DATE_EPOCH (as UTC, the DOS time of a zip having no zone), without
# directory entries or extra fields.
find_program(KSUMMA_ZIP zip REQUIRED)
get_filename_component(folder ${CPACK_TEMPORARY_DIRECTORY} NAME)
get_filename_component(parent ${CPACK_TEMPORARY_DIRECTORY} DIRECTORY)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${parent} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT files)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${files}
    WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)
endif()
list(JOIN files "\n" names)
file(WRITE ${parent}/${folder}.names "${names}\n")
file(REMOVE ${CPACK_PACKAGE_FILES})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${KSUMMA_ZIP} -q -X -D ${CPACK_PACKAGE_FILES} -@
  INPUT_FILE ${parent}/${folder}.names WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)
