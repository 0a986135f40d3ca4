/*
 * Builds and writes the header of a query run's summary file. query_summary_header assembles the
 * whole text, summary_holds_queries guards the number of classes, and writeQuerySummaryHeader
 * checks the count first and then writes the text in one call.
 */
#include "automation/repository/queries/query_summary.h"

#include <string>

#include "automation/detail/text.h"
#include "automation/repository/labeled/vx_labeled_repository.h"
#include "automation/repository/queries/detail/query_summary_text.h"
#include "imagecore/report.h"

std::string query_summary_header(const char* date, const char* repositoryFile,
                                 const char* resultPath, const char* const* queries,
                                 const int* modes, int n, int images)
{
    // A null query list or a count below 1 means no queries, so the header still names one class,
    // "Irrelevant".
    n = queries != nullptr && n > 0 ? n : 0;
    std::string text =
        c_format("Classification from %s for Repository\n%s\nImages at\n%s\n", text_or_empty(date),
                 text_or_empty(repositoryFile), text_or_empty(resultPath));
    // Class 0 is "Irrelevant" and class k is query k, so 3 queries give "NumberOfClasses: 4".
    text += c_format("NumberOfClasses: %d\nIrrelevant\n", n + 1);
    for (int q = 0; q < n; ++q)
        text +=
            c_format("%s, Mode %d\n", text_or_empty(queries[q]), modes != nullptr ? modes[q] : 1);
    text += c_format("Images: %d\n", images);
    return text;
}

bool summary_holds_queries(int n, const char* file)
{
    if (n <= VxLabeledRepository::MOST_CLASSES)
        return true;
    vx_report("No query run into %s: %d queries, but a query result holds at most %d classes\n",
              text_or_empty(file), n, VxLabeledRepository::MOST_CLASSES);
    return false;
}

bool writeQuerySummaryHeader(const char* file, const char* date, const char* repositoryFile,
                             const char* resultPath, const char* const* queries, const int* modes,
                             int n, int images)
{
    // The count is checked before writing, so no file is created for a run that could not read
    // back as a labelling.
    if (file == nullptr || !summary_holds_queries(n, file))
        return false;
    return write_text_file(
        file, query_summary_header(date, repositoryFile, resultPath, queries, modes, n, images));
}
