#pragma once

// Files that replace their older ones together, such as the files of one
// project: each is written to its own temporary file (checked_file), and
// only once every one of them is written are they renamed into place, in
// the order they were opened. When any fails, every temporary file goes and
// the targets stay as they were: all the older files whole, or no new file.

#include <memory>
#include <string>
#include <vector>

#include "imagecore/files/checked_file.h"
#include "imagecore/vximage_export.h"

class VXIMAGE_EXPORT checked_files {
public:
    checked_files() = default;
    // Files not committed are given up.
    ~checked_files() = default;
    checked_files(const checked_files&) = delete;
    checked_files& operator=(const checked_files&) = delete;

    // A file of the set, in mode "w" or "wb", to be written through the
    // reference (valid while the set lives) and not closed there.
    checked_file& open(const std::string& path, const char* mode);

    // Finishes every file and, when all were written, renames them into
    // place in order; otherwise removes every temporary file. False when a
    // file failed (failed() names it) or the set is empty.
    bool commit();

    // The path of the first file that failed, empty while none did.
    const std::string& failed() const { return failed_; }

private:
    std::vector<std::unique_ptr<checked_file>> files_;
    std::string failed_;
};
