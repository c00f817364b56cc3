# cmake -DCASO=<caso> -DESPERADO=<regex> -DRESULTADO=ok|error
#       -DKESTROVA_RAIZ=<repo> -DCARPETA=<build dir> [-DGENERADOR=<gen>] -P comprobar.cmake
# Configures the tree beside this file for one case (fresh cache) and fails
# unless the configure ended as RESULTADO says and its output, blanks and line
# breaks folded into single blanks, matches ESPERADO.
set(_args --fresh -S "${CMAKE_CURRENT_LIST_DIR}" -B "${CARPETA}" "-DCASO=${CASO}" "-DKESTROVA_RAIZ=${KESTROVA_RAIZ}")
if(GENERADOR)
  list(APPEND _args -G "${GENERADOR}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" ${_args} RESULT_VARIABLE _rc OUTPUT_VARIABLE _salida ERROR_VARIABLE _salida)
string(REGEX REPLACE "[ \t\r\n]+" " " _plano "${_salida}")
if(RESULTADO STREQUAL "ok" AND NOT _rc EQUAL 0)
  message(FATAL_ERROR "The configure of case ${CASO} failed:\n${_salida}")
elseif(RESULTADO STREQUAL "error" AND _rc EQUAL 0)
  message(FATAL_ERROR "The configure of case ${CASO} succeeded; it should have stopped:\n${_salida}")
endif()
if(NOT _plano MATCHES "${ESPERADO}")
  message(FATAL_ERROR "The configure of case ${CASO} did not say \"${ESPERADO}\":\n${_salida}")
endif()
