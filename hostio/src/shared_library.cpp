// project
#include "hostio/shared_library.h"

// std
#include <map>
#include <mutex>
#include <string>

// POSIX
#include <dlfcn.h>

namespace hostio {

namespace {

/// Drops the loader's message, which the next call would otherwise free: its text is the
/// system's, and ours names the package.
void clearError() {
    while (::dlerror() != nullptr) {
    }
}

/// The libraries loaded so far, by SONAME, closed when the program ends.
class Loaded {
public:
    Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    ~Loaded() {
        for (const auto& [soname, handle] : handles_)
            if (handle != nullptr) ::dlclose(handle);
    }

    void* symbol(const SystemLibrary& library, const char* name) {
        const std::lock_guard lock(mutex_);
        const auto [it, added] = handles_.try_emplace(library.soname, nullptr);
        if (added) it->second = ::dlopen(library.soname, RTLD_NOW | RTLD_LOCAL);
        clearError();
        if (it->second == nullptr) {
            throw MissingLibrary(std::string(library.soname) + " could not be loaded; install the Debian package " +
                                 library.package);
        }
        void* address = ::dlsym(it->second, name);
        clearError();
        if (address == nullptr) {
            throw MissingLibrary(std::string(library.soname) + " has no " + name + "; install the Debian package " +
                                 library.package);
        }
        return address;
    }

private:
    std::mutex mutex_;
    std::map<std::string, void*> handles_;
};

Loaded& loaded() {
    static Loaded libraries;
    return libraries;
}

} // namespace

void* librarySymbol(const SystemLibrary& library, const char* name) { return loaded().symbol(library, name); }

} // namespace hostio
