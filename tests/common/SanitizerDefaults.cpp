// Options the AddressSanitizer runtime takes before ASAN_OPTIONS (which may still override
// them), built into every test program and fuzz target: so they hold however the program is
// started (by CTest, by hand, under xvfb-run with an environment of its own, or restarted
// with umockdev's preload library).
#include <sanitizer/asan_interface.h>

// The runtime of gcc up to 13 (LLVM up to 16) takes a dynamic TLS block that happens to start
// at a certain offset in its page for one carrying an old glibc's header, and keeps the words
// before it as the block's bounds; the leak check at exit then scans memory that is not there
// and its tracer dies (signal 11) now and then, after every test passed. Not intercepting
// __tls_get_addr keeps no such bounds.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
