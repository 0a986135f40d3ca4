#include "imagecore/files/checked_files.h"

checked_file& checked_files::open(const std::string& path, const char* mode)
{
    files_.push_back(std::make_unique<checked_file>(path.c_str(), mode));
    return *files_.back();
}

bool checked_files::commit()
{
    failed_.clear();
    for (const auto& file : files_)
        if (!file->finish() && failed_.empty())
            failed_ = file->path();
    if (files_.empty() || !failed_.empty()) {
        for (const auto& file : files_)
            file->discard();
        return false;
    }
    // A rename within its folder fails only when the folder changed under
    // the write; the files after it are then given up.
    bool committed = true;
    for (const auto& file : files_) {
        if (committed && !file->commit()) {
            committed = false;
            failed_ = file->path();
        }
        file->discard();
    }
    return committed;
}
