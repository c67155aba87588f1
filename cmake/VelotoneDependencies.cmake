# Every third-party package the project uses, found once for all targets.
# They all come from Debian's packages (see scripts/install-deps).

find_package(Threads REQUIRED)
find_package(TBB REQUIRED COMPONENTS tbb)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(cereal REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Armadillo REQUIRED)
find_package(OpenCV REQUIRED COMPONENTS core imgproc imgcodecs)
find_package(exiv2 REQUIRED)

# Armadillo is used header-only for fixed-size storage; no BLAS or LAPACK
# calls are made, so the wrapper library is not linked.
add_library(velotone_armadillo INTERFACE)
target_include_directories(velotone_armadillo INTERFACE ${ARMADILLO_INCLUDE_DIRS})
target_compile_definitions(velotone_armadillo INTERFACE ARMA_DONT_USE_WRAPPER ARMA_DONT_USE_BLAS ARMA_DONT_USE_LAPACK)

if(VELOTONE_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VELOTONE_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
