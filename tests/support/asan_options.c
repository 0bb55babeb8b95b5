/* GLib's type system keeps its allocations to the end of the process; leak reports would be noise. */
const char* __asan_default_options(void) { return "detect_leaks=0"; }
