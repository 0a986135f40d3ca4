/*
 * Answers whether a file can be read, by opening and closing it, and whether it could be created
 * or replaced, from its own attributes and its folder's, writing nothing.
 */
#include "gui/foundation/files/file_checks.h"

#include <QFileInfo>
#include <cstdio>

#include "imagecore/files/vxfopen.h"

bool vx_readable(const char* file, bool warn)
{
    FILE* in = warn ? vxfopen(file, "r") : std::fopen(file, "r");
    if (in == nullptr)
        return false;
    std::fclose(in);
    return true;
}

bool vx_creatable(const QString& file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || info.isDir() || (info.exists() && !info.isWritable()))
        return false;
    const QFileInfo directory(info.absolutePath());
    return directory.isDir() && directory.isWritable();
}
