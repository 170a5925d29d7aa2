// project
#include "hostio/result.h"

// std
#include <cstring>

namespace hostio {

std::string Result::line() const { return path + ": " + description; }

Result Result::systemError(std::string path, int error) {
    return {Kind::system, std::move(path), std::strerror(error)};
}

} // namespace hostio
