/*
 * Small text helpers: printf-style formatting under the C locale, trimming, strict integer
 * parsing, a bounded copy into a C buffer, line reading from a FILE and writing a whole text file.
 * The parsers build on each other: labelled_int checks the label and hands the rest to whole_int,
 * which trims before parsing.
 */
#include "automation/detail/text.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagecore/c_locale.h"
#include "imagecore/files/checked_file.h"
#include "imagecore/report.h"
#include "imagecore/text/vxstringtools.h"

std::string c_format(const char* format, ...)
{
    // The C locale scope holds for both vsnprintf calls, so "%f" writes a dot as the decimal sign
    // whatever the program's locale is.
    CLocaleScope c_locale;
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up its va_list, so a copy is kept for the second, writing call.
    va_copy(again, args);
    // Measuring pass: with a null buffer vsnprintf returns the length needed, without the
    // terminator. A negative result (an encoding error) or zero leaves the text empty.
    const int len = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (len > 0) {
        std::vector<char> buffer(static_cast<size_t>(len) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<size_t>(len));
    }
    va_end(again);
    return text;
}

std::string trimmed(std::string text)
{
    text.resize(static_cast<size_t>(stripLeadingWhitespacesString(text.data())));
    return text;
}

bool whole_int(const std::string& text, int* value)
{
    const std::string digits = trimmed(text);
    if (digits.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(digits.c_str(), &end, 10);
    // The whole trimmed text must be the number: "12x" leaves end at 'x' and fails. errno catches
    // an overflow of long, and the range check catches values beyond int where long is wider.
    if (*end != '\0' || errno != 0 || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool labelled_int(const std::string& line, const char* label, int* value)
{
    const size_t n = std::strlen(label);
    // Only the first n characters must equal the label. For "Scales: 4" with the label "Scales:",
    // the text " 4" goes to whole_int.
    return line.compare(0, n, label) == 0 && whole_int(line.substr(n), value);
}

void copy_cut(char* out, size_t capacity, const std::string& text, const char* who)
{
    if (capacity == 0)
        return;
    size_t n = text.size();
    // The capacity counts the terminator, so at most capacity-1 characters fit. With capacity 4,
    // "hello" becomes "hel" and the cut is reported.
    if (n > capacity - 1) {
        n = capacity - 1;
        vx_report("%s: text of %zu characters cut to %zu\n", who, text.size(), n);
    }
    text.copy(out, n);
    out[n] = '\0';
}

bool read_text_line(FILE* f, std::string& line)
{
    line.clear();
    int c = std::getc(f);
    // False only when the file is already at its end. A last line without '\n' still returns true.
    // The '\n' is dropped, but a '\r' before it stays in the line.
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        c = std::getc(f);
    }
    return true;
}

bool write_text_file(const std::string& path, const std::string& text)
{
    checked_file out(path.c_str(), "w");
    out.write(text);
    return out.close();
}
