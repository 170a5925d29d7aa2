// project
#include "output.h"

// std
#include <cstdio>

namespace cli {

void out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void errLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

} // namespace cli
