// The comparison of a labeled repository's regions with ground-truth label
// images, object by object.
#include <string>
#include <vector>

#include "automation/compare/vx_image_regions_compare.h"
#include "automation/detail/handles.h"
#include "automation/detail/text.h"
#include "automation/repository/comparisons/detail/ground_truth.h"
#include "automation/repository/labeled/vx_labeled_repository.h"
#include "imagecore/files/checked_file.h"
#include "imagecore/report.h"

namespace {

// The integer columns of a row, in table order.
struct row_counts {
    // The six columns, in order: ground-truth objects, foundBA, ground-truth objects minus
    // foundAB, query objects, foundAB, and query objects minus foundBA.
    int values[6] = {0, 0, 0, 0, 0, 0};

    row_counts& operator+=(const row_counts& other)
    {
        for (int c = 0; c < 6; ++c)
            values[c] += other.values[c];
        return *this;
    }
};

std::string row_text(const std::string& name, const row_counts& counts, double precision,
                     double recall)
{
    const int* v = counts.values;
    // Precision and recall are printed between the third and fourth counts, in the order of the
    // table's header.
    return c_format("%s; %d; %d; %d; %f; %f; %d; %d; %d \n", name.c_str(), v[0], v[1], v[2],
                    precision, recall, v[3], v[4], v[5]);
}

}  // namespace

int VxLabeledRepository::CompareImageRegions(const char* table, const char* gtDir,
                                             const char* gtSuffix, int graded, void* context,
                                             compare_progress_fn progress)
{
    // This overload passes a local list, so the names of images without ground truth are only
    // reported, not returned.
    std::vector<std::string> withoutGroundTruth;
    return CompareImageRegions(table, gtDir, gtSuffix, graded, context, progress,
                               withoutGroundTruth);
}

int VxLabeledRepository::CompareImageRegions(const char* table, const char* gtDir,
                                             const char* gtSuffix, int graded, void* context,
                                             compare_progress_fn progress,
                                             std::vector<std::string>& withoutGroundTruth)
{
    if (repository == nullptr) {
        vx_report("CompareImageRegions: no repository\n");
        return 0;
    }
    // The check runs before the table is opened, so a clash with a repository file leaves that
    // file untouched.
    if (!writes_no_own_file("CompareImageRegions",
                            repository->comparisonClash(table, gtDir, gtSuffix, nullptr, nullptr)))
        return 0;
    checked_file out(text_or_empty(table), "w");
    if (!out.is_open())
        return 0;
    out.write(
        "ImageName; GroundTruth; Query in GT; GT Not in Query; Precision; Recall; Query ; GT in "
        "Query; Query not in GT\n");
    std::vector<int> greys = classGreys();
    // When the comparison is not graded, every class gets grey 128.
    if (graded == 0)
        greys.assign(greys.size(), 128);
    row_counts sums;
    double precisions = 0.0;
    double recalls = 0.0;
    std::vector<std::string> missing;
    for (int i = 0; i < getNumberOfImages(); ++i) {
        // records[i].imageIndex maps the table row to the repository's image index.
        const ground_truth truth = read_ground_truth(*repository, records[i].imageIndex, i,
                                                     getNumberOfImages(), gtDir, gtSuffix);
        const image* a = truth.picture.get();
        if (a == nullptr)
            missing.push_back(without_ground_truth(truth));
        // No labels are built without ground truth, but a row is still written, so the table keeps
        // one row per image.
        const image_handle labels(a != nullptr
                                      ? classImage(i, region_part::pixels, greys,
                                                   "VxLabeledRepository::CompareImageRegions(..)")
                                      : nullptr);
        if (a != nullptr && labels != nullptr &&
            (a->width != labels->width || a->height != labels->height))
            vx_report("Ground truth %s is %d x %d, the labels %d x %d: a row of zeros\n",
                      truth.path.c_str(), a->width, a->height, labels->width, labels->height);
        const VxImageRegionsCompare compare(a, labels.get());
        const int objectsA = compare.NumObjectsA() - 1;
        const int objectsB = compare.NumObjectsB() - 1;
        const row_counts row{{objectsA, compare.foundBA(), objectsA - compare.foundAB(), objectsB,
                              compare.foundAB(), objectsB - compare.foundBA()}};
        out.write(row_text(truth.name, row, compare.Precision(), compare.Recall()));
        sums += row;
        precisions += compare.Precision();
        recalls += compare.Recall();
        // Progress is reported only when both the context and the callback are given.
        if (context != nullptr && progress != nullptr)
            progress(i, context);
    }
    // The accumulated row sums the counts and averages precision and recall over all images,
    // including those without ground truth. With no images both averages are 0.0, so there is no
    // division by zero.
    const int n = getNumberOfImages();
    report_without_ground_truth(missing, n);
    // The names are appended, so a caller's list can gather names over several calls.
    withoutGroundTruth.insert(withoutGroundTruth.end(), missing.begin(), missing.end());
    out.write(
        row_text("Accumulated", sums, n > 0 ? precisions / n : 0.0, n > 0 ? recalls / n : 0.0));
    // The result is 1 only when the table closes without fault.
    return out.close() ? 1 : 0;
}
