# The libraries of src/: one static library per subsystem folder, each either
# headless or screens, and one more for the forms of a subsystem.
#
#   kestrova_module(<name> HEADLESS|SCREENS [<dependency>...])
#     kestrova_<name> from every source under src/<name>/ except the forms in
#     src/<name>/screens/; linked PUBLIC to kestrova_flags and the
#     dependencies. HEADLESS: the library and everything it links must stay
#     clear of Qt6::Widgets (checked when the configure ends). SCREENS: a
#     library of forms (ui, shell). The keyword may stand anywhere after the
#     name, e.g. kestrova_module(shell SCREENS kestrova_sync Qt6::Widgets).
#
#   kestrova_screens(<subsystem> [<dependency>...])
#     kestrova_<subsystem>_screens from src/<subsystem>/screens/, marked
#     SCREENS, linking kestrova_<subsystem>, kestrova_ui when it exists,
#     Qt6::Widgets and the dependencies. A screens/ folder with sources and no
#     such call fails the configure, so no form is left out of the build.

set(KESTROVA_WIDGETS_TARGET "Qt6::Widgets" CACHE INTERNAL "The Qt library a headless library may not link")

# A library from the sources of `carpeta` (less those of the folder
# `excluir`, when given), kind recorded for the headless check.
function(_kestrova_biblioteca objetivo carpeta tipo excluir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${carpeta}/*.cpp")
  file(GLOB_RECURSE _hdr CONFIGURE_DEPENDS "${carpeta}/*.h")
  if(excluir)
    file(GLOB_RECURSE _fuera CONFIGURE_DEPENDS "${excluir}/*.cpp" "${excluir}/*.h")
    if(_fuera)
      list(REMOVE_ITEM _src ${_fuera})
      list(REMOVE_ITEM _hdr ${_fuera})
    endif()
  endif()
  if(NOT _src)
    # A folder whose first unit is not written yet.
    add_library(${objetivo} INTERFACE)
    target_include_directories(${objetivo} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${objetivo} INTERFACE kestrova_flags ${ARGN})
  else()
    add_library(${objetivo} STATIC ${_src} ${_hdr})
    target_include_directories(${objetivo} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${objetivo} PUBLIC kestrova_flags ${ARGN})
  endif()
  set_property(TARGET ${objetivo} PROPERTY KESTROVA_TIPO ${tipo})
  if(tipo STREQUAL "HEADLESS")
    set_property(GLOBAL APPEND PROPERTY KESTROVA_SIN_WIDGETS ${objetivo})
  else()
    # make screens draws the forms of every screens library.
    set_property(GLOBAL APPEND PROPERTY KESTROVA_CON_PANTALLAS ${objetivo})
  endif()
endfunction()

function(kestrova_module name)
  cmake_parse_arguments(PARSE_ARGV 1 _m "HEADLESS;SCREENS" "" "")
  if(_m_HEADLESS AND _m_SCREENS)
    message(FATAL_ERROR "kestrova_module(${name}): a library is HEADLESS or SCREENS, not both")
  elseif(_m_HEADLESS)
    set(_tipo HEADLESS)
  elseif(_m_SCREENS)
    set(_tipo SCREENS)
  else()
    message(FATAL_ERROR "kestrova_module(${name}): say whether the library is HEADLESS (no Qt Widgets) or "
                        "SCREENS (forms), e.g. kestrova_module(${name} HEADLESS kestrova_core)")
  endif()
  set(_carpeta "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  _kestrova_biblioteca(kestrova_${name} "${_carpeta}" ${_tipo} "${_carpeta}/screens" ${_m_UNPARSED_ARGUMENTS})

  file(GLOB_RECURSE _formas CONFIGURE_DEPENDS "${_carpeta}/screens/*.cpp")
  if(_formas)
    # Checked when the configure ends; the arguments of a deferred call are
    # read then, so the values are written into it now.
    file(RELATIVE_PATH _donde "${PROJECT_SOURCE_DIR}" "${_carpeta}/screens")
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _kestrova_exigir_screens [[${name}]] [[${_donde}]])")
  endif()
endfunction()

function(kestrova_screens subsystem)
  if(NOT TARGET kestrova_${subsystem})
    message(FATAL_ERROR "kestrova_screens(${subsystem}): call kestrova_module(${subsystem} ...) first")
  endif()
  set(_deps kestrova_${subsystem})
  if(TARGET kestrova_ui AND NOT subsystem STREQUAL "ui")
    list(APPEND _deps kestrova_ui)
  endif()
  _kestrova_biblioteca(kestrova_${subsystem}_screens "${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/screens" SCREENS ""
                       ${_deps} Qt6::Widgets ${ARGN})
endfunction()

function(_kestrova_exigir_screens name carpeta)
  if(NOT TARGET kestrova_${name}_screens)
    message(FATAL_ERROR "${carpeta}/ holds forms but no library builds them: "
                        "add kestrova_screens(${name}) after kestrova_module(${name} ...)")
  endif()
endfunction()

# The libraries `objetivo` links, directly or through its dependencies,
# ending in `buscado`: the chain in `salida` ("a -> b -> buscado"), empty when
# none does.
function(_kestrova_cadena_hasta objetivo buscado salida)
  set(_pendientes "${objetivo}")
  set(_vistos "${objetivo}")
  string(MAKE_C_IDENTIFIER "${objetivo}" _k)
  set(_desde_${_k} "${objetivo}")
  while(_pendientes)
    list(POP_FRONT _pendientes _t)
    string(MAKE_C_IDENTIFIER "${_t}" _kt)
    set(_enlaces "")
    get_target_property(_tipo_t ${_t} TYPE)
    if(NOT _tipo_t STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_l ${_t} LINK_LIBRARIES)
      if(_l)
        list(APPEND _enlaces ${_l})
      endif()
    endif()
    get_target_property(_i ${_t} INTERFACE_LINK_LIBRARIES)
    if(_i)
      list(APPEND _enlaces ${_i})
    endif()
    foreach(_e IN LISTS _enlaces)
      # $<LINK_ONLY:x> and $<TARGET_NAME_IF_EXISTS:x> still link x; other
      # expressions and the directory markers of cross-folder links do not
      # name a library.
      if(_e MATCHES "^\\$<(LINK_ONLY|TARGET_NAME_IF_EXISTS):([^<>]+)>$")
        set(_e "${CMAKE_MATCH_2}")
      endif()
      if(_e MATCHES "^\\$<" OR _e MATCHES "^::@" OR NOT TARGET "${_e}")
        continue()
      endif()
      get_target_property(_real "${_e}" ALIASED_TARGET)
      if(_real)
        set(_e "${_real}")
      endif()
      if(_e IN_LIST _vistos)
        continue()
      endif()
      list(APPEND _vistos "${_e}")
      string(MAKE_C_IDENTIFIER "${_e}" _ke)
      set(_desde_${_ke} "${_desde_${_kt}} -> ${_e}")
      if(_e STREQUAL buscado)
        set(${salida} "${_desde_${_ke}}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND _pendientes "${_e}")
    endforeach()
  endwhile()
  set(${salida} "" PARENT_SCOPE)
endfunction()

# Run when the configure of the whole tree ends, so links added after
# kestrova_module() count too.
function(_kestrova_comprobar_headless)
  get_property(_libs GLOBAL PROPERTY KESTROVA_SIN_WIDGETS)
  foreach(_lib IN LISTS _libs)
    _kestrova_cadena_hasta(${_lib} "${KESTROVA_WIDGETS_TARGET}" _cadena)
    if(_cadena)
      message(FATAL_ERROR "${_lib} is a HEADLESS library but links ${KESTROVA_WIDGETS_TARGET} (${_cadena}). "
                          "Forms and widgets go in src/<subsystem>/screens/ (kestrova_screens) or in a "
                          "SCREENS library; a headless library reaches them only through its hooks.")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _kestrova_comprobar_headless)
