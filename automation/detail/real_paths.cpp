#include "automation/detail/real_paths.h"

#include <filesystem>
#include <system_error>

std::string real_path(const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path absolute = fs::absolute(name, failure);
    if (failure)
        return fs::path(name).lexically_normal().string();
    // ".." after a link leads out of the link's target, so the links are
    // followed before anything is taken out.
    const fs::path real = fs::weakly_canonical(absolute, failure);
    return failure ? absolute.lexically_normal().string() : real.string();
}
