# cmake -DLIBRARY=<kernel library> -DOUTPUT=<source> -P kernel_library_digest.cmake
# Writes a source that registers the library's SHA-256 with the compute layer
# (gpu/cpu/library.h), for the binaries that load the library; the source is
# rewritten only when the digest changes.
file(SHA256 ${LIBRARY} digest)
get_filename_component(name ${LIBRARY} NAME)
file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT
"// Written by the build: the SHA-256 of @name@ as the build made it, which
// the compute layer checks the file against before it loads it.
#include \"gpu/cpu/library.h\"

namespace {
[[maybe_unused]] const bool trusted = velotone::cpu::trust_kernel_library(\"@digest@\");
}
")
