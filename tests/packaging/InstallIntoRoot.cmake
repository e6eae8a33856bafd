# Installs the build into an empty folder, as a package would lay it out under /usr.
# Usage: cmake -DBUILD_DIR=<build> -DROOT=<folder> -P InstallIntoRoot.cmake
file(REMOVE_RECURSE "${ROOT}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${ROOT}/usr" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${ROOT}/usr failed: ${result}")
endif()
