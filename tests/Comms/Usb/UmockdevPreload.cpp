// The USB tests need umockdev's preload library to redirect /sys and /dev to the fake bus.
// When it is missing the executable starts itself again with it (as umockdev-wrapper would),
// so that it runs the same under CTest and by hand.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct tPreload {
    tPreload()
    {
        const char *preload = std::getenv("LD_PRELOAD");
        if (preload && std::strstr(preload, "libumockdev-preload"))
            return;
        std::string value = "libumockdev-preload.so.0";
        if (preload && *preload)
            value += std::string(":") + preload;
        setenv("LD_PRELOAD", value.c_str(), 1);
        // The sanitizer runtime is then no longer first in the library list.
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        if (asan.find("verify_asan_link_order") == std::string::npos)
            setenv("ASAN_OPTIONS", (asan.empty() ? "" : asan + ":").append("verify_asan_link_order=0").c_str(), 1);

        std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        std::vector<std::string> arguments;
        for (size_t start = 0; start < all.size();) {
            const size_t end = all.find('\0', start);
            arguments.push_back(all.substr(start, end - start));
            start = end == std::string::npos ? all.size() : end + 1;
        }
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        std::perror("cannot restart with libumockdev-preload");
    }
} gPreload;

} // namespace
