/*
 * Appends printf-style text, formatted under the C locale, to a growing string and hands out heap
 * copies of it.
 */
#include "analyse/detail/text_builder.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "imagecore/c_locale.h"
#include "imagecore/fatal.h"

text_builder& text_builder::printf(const char* format, ...)
{
    CLocaleScope c_locale;
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes the va_list to measure the length, so a copy is needed for the
    // writing pass.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        const size_t old = text_.size();
        // One extra byte takes the terminator vsnprintf writes and is trimmed again; a length of 0
        // or an error appends nothing.
        text_.resize(old + static_cast<size_t>(length) + 1);
        std::vsnprintf(&text_[old], static_cast<size_t>(length) + 1, format, again);
        text_.resize(old + static_cast<size_t>(length));
    }
    va_end(again);
    return *this;
}

text_builder& text_builder::append(const char* text)
{
    text_ += text;
    return *this;
}

char* text_builder::heap_copy() const
{
    // size + 1 zeroed bytes end the copy with a terminator; the caller frees it.
    auto* copy = static_cast<char*>(vx_calloc(text_.size() + 1, 1, exit_code::out_of_memory,
                                              "Could not allocate memory for a text -> PANIC"));
    std::memcpy(copy, text_.data(), text_.size());
    return copy;
}
