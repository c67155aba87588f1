// Linked into every test executable that runs under ThreadSanitizer.
//
// Decoding goes through OpenCV, whose first use sets up GDAL's driver
// registry (GDAL takes its own mutexes in an order ThreadSanitizer reports
// as a possible deadlock within GDAL alone) and whose colour conversions run
// on oneTBB's workers. Neither library is built for ThreadSanitizer, which
// cannot see their synchronisation, so their calls are left out of the
// analysis. The project's own code stays fully checked.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libgdal.so\ncalled_from_lib:libtbb.so\n";
}
#endif
