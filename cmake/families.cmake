# The families of the device are registered once, in device/families/list.h
# (one KAV_FAMILY row each); every layer builds its files of a family from
# that list, so a new family is its own files plus one row there.

set(KAV_FAMILY_LIST ${CMAKE_SOURCE_DIR}/device/families/list.h)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KAV_FAMILY_LIST})
file(STRINGS ${KAV_FAMILY_LIST} KAV_FAMILY_ROWS REGEX "^KAV_FAMILY\\(")
if(NOT KAV_FAMILY_ROWS)
  message(FATAL_ERROR "${KAV_FAMILY_LIST} lists no family")
endif()

# kav_family_sources(OUT [REQUIRE bindings|simulator] PATTERNS...): for
# each family in list order, every PATTERN (a path below the calling folder)
# with FILE replaced by the family's file name, when that file exists.
# With REQUIRE (model, bindings or simulator), the row decides whether the
# first pattern's file must exist: a family marked yes must have it, one
# marked no must not (a part the list does not register would be built but
# never joined).  Every family has model rows.
function(kav_family_sources out)
  cmake_parse_arguments(F "" "REQUIRE" "" ${ARGN})
  set(files)
  foreach(row IN LISTS KAV_FAMILY_ROWS)
    if(NOT row MATCHES "^KAV_FAMILY\\(([A-Za-z0-9]+), *([a-z0-9_]+), *\"[0-9.]+\", *(yes|no), *(yes|no)\\)")
      message(FATAL_ERROR "${KAV_FAMILY_LIST}: not a family row: ${row}")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(stem ${CMAKE_MATCH_2})
    set(column_bindings ${CMAKE_MATCH_3})
    set(column_simulator ${CMAKE_MATCH_4})
    set(column_model yes)
    set(first TRUE)
    foreach(pattern IN LISTS F_UNPARSED_ARGUMENTS)
      string(REPLACE "FILE" "${stem}" path "${pattern}")
      set(present FALSE)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${path})
        set(present TRUE)
      endif()
      if(F_REQUIRE AND first)
        if(column_${F_REQUIRE} STREQUAL "yes" AND NOT present)
          message(FATAL_ERROR "family ${name}: ${F_REQUIRE} yes in ${KAV_FAMILY_LIST}, but no ${path}")
        elseif(column_${F_REQUIRE} STREQUAL "no" AND present)
          message(FATAL_ERROR "family ${name}: ${path} exists, but ${KAV_FAMILY_LIST} says ${F_REQUIRE} no")
        endif()
      endif()
      if(present)
        list(APPEND files ${path})
      endif()
      set(first FALSE)
    endforeach()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
