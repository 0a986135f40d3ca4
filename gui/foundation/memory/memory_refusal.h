#pragma once

// Actions a user starts that allocate in proportion to a picture, a tree or
// a map (a sketch, a trained map, an export): memory that runs out ends the
// action, never the program, and one pop-up names what was asked and about
// how much it needs. Everything open before the action stays open.

#include <QString>
#include <QtGlobal>
#include <functional>

// About the bytes of `bytesPerPixel` bytes for each pixel of a width x
// height picture.
qint64 vx_picture_bytes(int width, int height, qint64 bytesPerPixel);

// "<what> needs about <m> MB".
QString vx_needs(const QString& what, qint64 bytes);

// The pop-up "Not enough memory": "Memory ran out while <doing>:\n<need>.\n
// Everything open stays as it was."
void vx_memory_ran_out(const QString& doing, const QString& need);

// Runs the action within vx_within_memory (process_memory.h). True when
// it ran through; false when memory ran out, what the action held having
// been freed by its handles, after the pop-up above with need() (asked for
// only then).
bool vx_user_action(const QString& doing, const std::function<void()>& action,
                    const std::function<QString()>& need);
