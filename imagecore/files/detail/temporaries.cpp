#include "imagecore/files/detail/temporaries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace {

constexpr char kPrefix[] = ".vx";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
// A write that has not touched its temporary for this long has ended.
constexpr std::time_t kStaleSeconds = 5 * 60;
constexpr auto kSweepInterval = std::chrono::minutes(1);
// More digits than any process number has.
constexpr std::size_t kMaxPidDigits = 9;

bool all_digits(const std::string& text, std::size_t from, std::size_t to)
{
    if (from >= to)
        return false;
    for (std::size_t k = from; k < to; ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    return true;
}

// The process that wrote a temporary of that name, 0 for any other name.
pid_t writer_of(const std::string& name)
{
    if (name.compare(0, kPrefixLength, kPrefix) != 0)
        return 0;
    const std::size_t dash = name.find('-', kPrefixLength);
    if (dash == std::string::npos || dash - kPrefixLength > kMaxPidDigits ||
        !all_digits(name, kPrefixLength, dash) || !all_digits(name, dash + 1, name.size()))
        return 0;
    return static_cast<pid_t>(std::stol(name.substr(kPrefixLength, dash - kPrefixLength)));
}

// A process of another user answers EPERM: it runs.
bool running(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Whether the folder was looked through within the interval; notes it as
// looked through now when not.
bool swept_lately(const std::string& folder)
{
    static std::mutex guard;
    static std::map<std::string, std::chrono::steady_clock::time_point> swept;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = swept.find(folder);
    if (found != swept.end() && now - found->second < kSweepInterval)
        return true;
    swept[folder] = now;
    return false;
}

}  // namespace

std::string temporary_stem()
{
    return kPrefix + std::to_string(::getpid()) + "-";
}

void remove_stale_temporaries(const std::string& folder)
{
    namespace fs = std::filesystem;
    const std::string where = folder.empty() ? "." : folder;
    if (swept_lately(where))
        return;
    std::error_code failure;
    fs::directory_iterator entry(where, failure);
    for (; !failure && entry != fs::directory_iterator(); entry.increment(failure)) {
        const pid_t writer = writer_of(entry->path().filename().string());
        struct stat info {};
        if (writer <= 0 || ::lstat(entry->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            std::time(nullptr) - info.st_mtime < kStaleSeconds || running(writer))
            continue;
        std::remove(entry->path().c_str());
    }
}
