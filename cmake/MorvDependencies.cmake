# The open libraries the project builds on, all from Debian's packages (scripts/setup.sh installs them).

find_package(Threads REQUIRED)
find_package(OpenMP)

# IFC++ and carve ship without CMake or pkg-config files, in a private library folder.
find_path(MORV_IFCPP_INCLUDE ifcpp/model/BuildingModel.h)
find_library(MORV_IFCPP_LIB IfcPlusPlus PATHS /usr/lib/ifcplusplus)
find_library(MORV_CARVE_LIB carve PATHS /usr/lib/ifcplusplus)
if(MORV_IFCPP_LIB)
  get_filename_component(MORV_IFCPP_LIBDIR ${MORV_IFCPP_LIB} DIRECTORY)
  add_library(ifcpp::IfcPlusPlus UNKNOWN IMPORTED)
  set_target_properties(ifcpp::IfcPlusPlus PROPERTIES IMPORTED_LOCATION ${MORV_IFCPP_LIB}
    INTERFACE_INCLUDE_DIRECTORIES "${MORV_IFCPP_INCLUDE};${MORV_IFCPP_INCLUDE}/ifcpp")
  add_library(ifcpp::carve UNKNOWN IMPORTED)
  set_target_properties(ifcpp::carve PROPERTIES IMPORTED_LOCATION ${MORV_CARVE_LIB})
endif()

find_package(Boost 1.74)
find_package(OpenCASCADE QUIET)
find_package(nlohmann_json QUIET)

if(MORV_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(MORV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
