# cmake -D BUILD_DIR=<build folder> -P CheckLayering.cmake
function(build_probe probe result output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layering_probe_${probe}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

build_probe(IncludeBelow code out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "an include of a lower library failed to compile:\n${out}")
endif()
build_probe(IncludeAbove code out)
if(code EQUAL 0)
  message(FATAL_ERROR "an include of a higher library compiled")
endif()
if(NOT out MATCHES "ui/CQuilletDlg.h: No such file or directory")
  message(FATAL_ERROR "the probe failed for another reason than the missing header:\n${out}")
endif()
