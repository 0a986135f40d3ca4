// The comparison of a repository's trees with ground-truth label images.
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "automation/compare/vx_tree_regions_compare.h"
#include "automation/detail/handles.h"
#include "automation/detail/real_paths.h"
#include "automation/detail/text.h"
#include "automation/repository/comparisons/detail/ground_truth.h"
#include "automation/repository/detail/tree_files.h"
#include "automation/repository/vx_repository.h"
#include "imagecore/files/checked_file.h"
#include "imagecore/report.h"
#include "imagecore/text/vxstringtools.h"

namespace {

// Copies the comma-separated labels parsed by toIntArray into a vector; the array it fills belongs
// to the caller and is released with std::free once copied.
std::vector<int> label_list(const char* labels)
{
    int* values = nullptr;
    const int n = toIntArray(labels, &values, ',');
    std::vector<int> list(values, values + n);
    std::free(values);
    return list;
}

}  // namespace

// An empty groundTruthOf marks the clashing file as a repository picture rather than a ground
// truth. When the resolved path equals the path written, it is named only once: a table r.csv that
// is itself the ground truth of a.png reads "The result table\nr.csv\nis the ground truth of
// a.png."
std::string ComparisonClash::text() const
{
    const bool picture = groundTruthOf.empty();
    std::string text = (table ? "The result table\n" : "The result image\n") + file + "\nis ";
    if (existing == file)
        text += picture ? "a picture of " : "the ground truth of ";
    else
        text += (picture ? "the picture\n" : "the ground truth\n") + existing + "\nof ";
    return text + (picture ? "the repository" : groundTruthOf) + ".";
}

// Finds the first file the comparison would write that resolves, through real_path, to a
// repository picture or ground truth, so differently spelled paths to one file still meet. A
// default-constructed clash means no overlap.
ComparisonClash VxRepository::comparisonClash(const char* table, const char* gtDir,
                                              const char* gtSuffix, const char* outDir,
                                              const char* outSuffix) const
{
    // 1. The repository's own files by where they lead; a ground truth that
    //    is a picture stays a picture.
    std::map<std::string, ComparisonClash> own;
    // Pictures are entered before ground truths, and emplace keeps the first entry for a key, so a
    // file that is both is reported as a picture.
    for (const RepositoryImage& record : images)
        own.emplace(real_path(imagesPath + record.image),
                    ComparisonClash{"", false, imagesPath + record.image, ""});
    // Each image's ground truth path is built from gtDir, its name and gtSuffix, and the entry
    // remembers which image it belongs to.
    for (const RepositoryImage& record : images) {
        const std::string truth = tagged_path(gtDir, record.image.c_str(), gtSuffix);
        own.emplace(real_path(truth), ComparisonClash{"", false, truth, record.image});
    }
    // 2. The files the comparison writes, in the order it writes them.
    std::vector<std::pair<std::string, bool>> written;
    // The table counts only when a non-empty name is given.
    if (table != nullptr && *table != '\0')
        written.emplace_back(table, true);
    // Result images are written only for a non-empty outDir, in image order, so the table's clash
    // is found before any image's.
    for (size_t i = 0; outDir != nullptr && *outDir != '\0' && i < images.size(); ++i)
        written.emplace_back(tagged_path(outDir, images[i].image.c_str(), outSuffix), false);
    for (const auto& [file, isTable] : written) {
        const auto found = own.find(real_path(file));
        if (found == own.end())
            continue;
        // The copy carries the path as the caller gave it, not its resolved form, so the message
        // names what was asked for.
        ComparisonClash clash = found->second;
        clash.file = file;
        clash.table = isTable;
        return clash;
    }
    return {};
}

// Same comparison, with the list of images lacking ground truth dropped.
int VxRepository::CompareTreesGroundTruth(const char* table, int polarity, const char* gtDir,
                                          double t, const char* labels, const char* gtSuffix,
                                          const char* outDir, const char* outSuffix, void* context,
                                          compare_progress_fn progress)
{
    std::vector<std::string> withoutGroundTruth;
    return CompareTreesGroundTruth(table, polarity, gtDir, t, labels, gtSuffix, outDir, outSuffix,
                                   context, progress, withoutGroundTruth);
}

// After checking the polarity and that no output would overwrite a repository file, writes one
// table row per image: tree path, ground truth path, object count, matches at quality threshold t,
// match rate, average qualities and t itself. Returns 1 only if the table closes without error.
int VxRepository::CompareTreesGroundTruth(const char* table, int polarity, const char* gtDir,
                                          double t, const char* labels, const char* gtSuffix,
                                          const char* outDir, const char* outSuffix, void* context,
                                          compare_progress_fn progress,
                                          std::vector<std::string>& withoutGroundTruth)
{
    if (polarity != 1 && polarity != 2) {
        vx_report("CompareTreesGroundTruth: polarity %d is neither 1 (bright) nor 2 (dark)\n",
                  polarity);
        return 0;
    }
    // The clash check comes before the table is opened, because opening it with "w" would already
    // truncate a clashing file.
    if (!writes_no_own_file("CompareTreesGroundTruth",
                            comparisonClash(table, gtDir, gtSuffix, outDir, outSuffix)))
        return 0;
    checked_file out(text_or_empty(table), "w");
    if (!out.is_open())
        return 0;
    out.write(
        "TreeFile; Ground Truth File; Objects GT; Objects Matched; Match Rate; Avg. Quality "
        "matched; Avg. Quality all; Quality Dev\n");
    // The labels are parsed once and passed to every image's comparison.
    const std::vector<int> valid = label_list(labels);
    const bool withImages = outDir != nullptr && *outDir != '\0';
    std::vector<std::string> missing;
    for (int i = 0; i < NumberOfImages(); ++i) {
        // Polarity 1 takes the bright tree and 2 the dark; a name of "-" means the image has no
        // such tree.
        const std::string treeName = polarity == 1 ? images[i].brightTree : images[i].darkTree;
        const std::string tree = treePath(treeName);
        // An image without a ground truth picture is noted in missing, but its row is still
        // written.
        const ground_truth truth =
            read_ground_truth(*this, i, i, NumberOfImages(), gtDir, gtSuffix);
        if (truth.picture == nullptr)
            missing.push_back(without_ground_truth(truth));
        region_tree_handle regions;
        // Without a tree the handle stays empty and a null tree goes to the comparison, so the
        // image keeps its row.
        if (treeName == "-")
            vx_report("Image %s has no %s tree: a row of zeros\n", ImageName(i),
                      polarity == 1 ? "bright" : "dark");
        else
            regions.reset(load_tree_file(tree));
        const VxTreeRegionsCompare compare(regions.get(), truth.picture.get(), valid.data(),
                                           static_cast<int>(valid.size()));
        const int objects = compare.NumObjects();
        const int matched = compare.NumObjectsQuality(t);
        // The match rate is 0 when there are no objects; 7 matched of 10 objects gives 0.700000.
        out.write(c_format("%s; %s; %d; %d; %f; %f;%f; %f;\n", tree.c_str(), truth.path.c_str(),
                           objects, matched,
                           objects > 0 ? static_cast<double>(matched) / objects : 0.0,
                           compare.avgQualityMatched(t), compare.avgQualityAll(t), t));
        if (withImages) {
            // A best-match image is written only when the comparison yields one, under the same
            // outDir and outSuffix path that comparisonClash checked.
            const image_handle best(compare.getBestMatchRegionsImage(t));
            if (best != nullptr)
                writeImageGrey(tagged_path(outDir, ImageName(i), outSuffix).c_str(), best.get());
        }
        // Progress is reported with the image index only when both a context and a callback are
        // given.
        if (context != nullptr && progress != nullptr)
            progress(i, context);
    }
    // Missing ground truths are reported together, then appended to the caller's vector without
    // clearing what it already held.
    report_without_ground_truth(missing, NumberOfImages());
    withoutGroundTruth.insert(withoutGroundTruth.end(), missing.begin(), missing.end());
    // The close result decides the return, so a write failure found only at close still gives 0.
    return out.close() ? 1 : 0;
}
