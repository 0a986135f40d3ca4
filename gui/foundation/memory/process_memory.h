#pragma once

// The memory this process may still take, and a step that gives up when
// memory runs out instead of ending the program.

#include <QString>
#include <QtGlobal>
#include <functional>

// The bytes a tree computation may still take in this process: the physical
// memory less what the process holds, and less again where its address
// space (RLIMIT_AS, less what the computation's threads hold of it) or its
// data (RLIMIT_DATA) is limited below that; -1 when the system tells
// nothing.
qint64 vx_memory_left();

// "<m> MB".
QString vx_megabytes(qint64 bytes);

// Runs step on the calling thread with memory that runs out thrown instead
// of ending the process (out_of_memory_recovery, imagecore/fatal.h), which
// the worker threads of the computation take on. True when it ran through;
// false when memory ran out, what the step held having been freed by its
// handles. Anything else thrown passes on.
bool vx_within_memory(const std::function<void()>& step);
