/*
 * Sizes a picture's memory need, words the refusal pop-up, and runs a user action so that running
 * out of memory ends in that pop-up instead of ending the program.
 */
#include "gui/foundation/memory/memory_refusal.h"

#include <algorithm>

#include "gui/foundation/memory/process_memory.h"
#include "gui/foundation/vx_message_popup.h"

qint64 vx_picture_bytes(int width, int height, qint64 bytesPerPixel)
{
    // Negative sides count as 0, and the product is widened to 64 bits first, so 50000 x 50000 x 4
    // gives 10^10.
    return qint64{std::max(width, 0)} * std::max(height, 0) * bytesPerPixel;
}

QString vx_needs(const QString& what, qint64 bytes)
{
    return what + " needs about " + vx_megabytes(bytes);
}

void vx_memory_ran_out(const QString& doing, const QString& need)
{
    vx_message(QStringLiteral("Not enough memory"), "Memory ran out while " + doing + ":\n" + need +
                                                        ".\nEverything open stays as it was.");
}

bool vx_user_action(const QString& doing, const std::function<void()>& action,
                    const std::function<QString()>& need)
{
    if (vx_within_memory(action))
        return true;
    vx_memory_ran_out(doing, need());
    return false;
}
