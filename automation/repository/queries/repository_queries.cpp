// The query run over the images of a repository: per image the queries on
// its bright and dark trees, the summary line and the result images.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "automation/detail/handles.h"
#include "automation/detail/pictures.h"
#include "automation/detail/text.h"
#include "automation/repository/detail/repository_paths.h"
#include "automation/repository/detail/tree_files.h"
#include "automation/repository/queries/detail/query_summary_text.h"
#include "automation/repository/vx_repository.h"
#include "imagecore/files/checked_file.h"
#include "imagecore/pixels/palette.h"
#include "imagecore/report.h"
#include "imagecore/text/image_date.h"

namespace {

// The tree of one polarity of the image being queried, loaded when a query
// first needs it, with its node vector.
struct query_tree {
    // Set on the first attempt, even one that fails, so a missing tree is reported and loaded at
    // most once per image.
    bool tried = false;
    region_tree_handle tree;
    // Holds regions + 1 entries, the size that applyQuery requires. It stays empty while no tree
    // is loaded.
    std::vector<tregionnode*> nodes;

    int count() const { return static_cast<int>(nodes.size()); }
};

// Marks the slot as tried, then loads only when there is a picture and the tree was computed.
// Without a picture, picture_or_report has already printed a message, so this stays quiet. If
// measured_tree gives null, nodes stays empty.
void load_query_tree(query_tree& slot, const image* picture, bool done, const std::string& path,
                     const char* updateRule, int polarity)
{
    slot.tried = true;
    if (picture == nullptr)
        return;
    if (!done) {
        vx_report("No %s tree for %s: its queries give no hits\n",
                  polarity == 1 ? "bright" : "dark", path.c_str());
        return;
    }
    slot.tree.reset(measured_tree(picture, path, updateRule, polarity));
    if (slot.tree != nullptr)
        slot.nodes.assign(static_cast<size_t>(slot.tree->regions) + 1, nullptr);
}

// The reader's picture, or null after a message.
image* picture_or_report(const vx_image* input, const std::string& path)
{
    image* picture = picture_of(input);
    if (picture == nullptr)
        vx_report("Could not read image %s: its queries give no hits\n", path.c_str());
    return picture;
}

}  // namespace

// Only records the name and sets the flag. The header itself is written later, by the first query
// that has a loaded tree while REPOSITORY_RESULT_HEADER is still clear.
void VxRepository::initResultTable(const char* file)
{
    resultTableName = text_or_empty(file);
    flags |= REPOSITORY_RESULT_TABLE;
}

void VxRepository::newResultPalette(int queries)
{
    // The old palette is freed before a new one is made, so repeated runs do not keep the earlier
    // palettes.
    std::free(palette);
    palette = initGreyColorScrambledPalette(queries + 256);
    // Greys 0..255 and a colour per query from 256 on: what the result images
    // hold, and the count the writers hand on and print.
    paletteEntries = palette != nullptr ? queries + 256 : 0;
}

void VxRepository::initQueryImages(const char*, const char* const*, int n, const char*,
                                   const char* path, const int*)
{
    // A negative count becomes 0, which leaves the 256 greys alone.
    newResultPalette(n > 0 ? n : 0);
    resultPath = text_or_empty(path);
    // Resetting the counter makes QueryImagesStep start at the first image. Clearing the failures
    // means only this run's failures count.
    queryImageCounter = 0;
    failedWrites = WriteFailures();
}

int VxRepository::QueryImagesStep(const char* updateRule, const char* const* queries, int n,
                                  const char* summaryFile, const char*, const int* modes)
{
    // A step outside the images does nothing, but the counter still advances. The returned value
    // is the next index, which equals NumberOfImages() after the last image.
    if (queryImageCounter >= 0 && queryImageCounter < NumberOfImages()) {
        vx_report("Processing Image %d/%d\n", queryImageCounter + 1, NumberOfImages());
        // applyModalQueries appends to the summary file, so its header must already have been
        // written, for example by writeQuerySummaryHeader.
        applyModalQueries(queryImageCounter, updateRule, queries, n, summaryFile, modes);
    }
    return ++queryImageCounter;
}

void VxRepository::applyModalQueries(int i, const char* updateRule, const char* const* queries,
                                     int n, const char* summaryFile, const int* modes)
{
    if (i < 0 || i >= NumberOfImages())
        return;
    // A line that cannot be written whole is cut back off the file.
    checked_file summary(text_or_empty(summaryFile), "a");
    queryImage(i, updateRule, queries, n, summary, modes);
    if (!summary.close())
        noteWriteFailure(text_or_empty(summaryFile));
}

void VxRepository::queryImage(int i, const char* updateRule, const char* const* queries, int n,
                              checked_file& summary, const int* modes)
{
    // A null query list or a count below 1 means no queries; the line then holds only the image
    // path.
    n = queries != nullptr && n > 0 ? n : 0;
    const RepositoryImage& record = images[i];

    // 1.-2. The picture, its two result images and their names.
    const std::string path = imagePath(i);
    const vx_image_handle input(ReadImageGrey(path.c_str()));
    image* picture = picture_or_report(input.get(), path);
    // result starts as a copy of the picture, and regions as a blank image of the same size. Both
    // are null when reading failed, and setResultImage then does nothing with them.
    image_handle result(picture != nullptr ? create_copy_image(picture) : nullptr);
    image_handle regions(picture != nullptr ? create_image(picture->width, picture->height, 0)
                                            : nullptr);
    const int start = static_cast<int>(image_timer());
    const std::string stem = dot_stem(record.image);
    const std::string first = resultPath + "/queryresult." + stem + "." + imageFormat;
    const std::string second = resultPath + "/queryresult.regions." + stem + "." + imageFormat;
    // The line starts with the result image's path. Each query adds ", q+1, hits" and its hit
    // list: query 0 with hits on nodes 4 and 9 appends ", 1, 2,4 ,9 ".
    std::string line = first;

    // 3. The queries, each on the tree of its mode.
    query_tree trees[2];
    // previous holds the polarity of the query before, so a query whose mode is neither 1 nor 2
    // runs on that same tree. Only when there is no earlier query does it fall back to bright, and
    // only then is a message printed. For example, modes {2, 7} both run on the dark tree.
    int previous = 0;
    for (int q = 0; q < n; ++q) {
        int polarity = modes != nullptr ? modes[q] : 1;
        if (polarity != 1 && polarity != 2) {
            if (previous == 0)
                vx_report("Query %s has mode %d: it runs on the bright tree\n",
                          text_or_empty(queries[q]), polarity);
            polarity = previous != 0 ? previous : 1;
        }
        previous = polarity;
        // Polarity 1 uses trees[0] (bright) and polarity 2 uses trees[1] (dark). Each tree is
        // loaded at its first query for this image.
        query_tree& slot = trees[polarity - 1];
        if (!slot.tried)
            load_query_tree(slot, picture,
                            (polarity == 1 ? record.brightDone : record.darkDone) != 0,
                            treePath(polarity == 1 ? record.brightTree : record.darkTree),
                            updateRule, polarity);
        // Clearing before every query keeps a query without a tree from repeating the previous
        // query's hits on the line.
        hitList.clear();
        int hits = 0;
        if (slot.tree != nullptr) {
            // The classified header needs a tree's attribute names, so it is written at the first
            // query that has a loaded tree. REPOSITORY_RESULT_HEADER then keeps it to once for all
            // later images.
            if ((flags & REPOSITORY_RESULT_TABLE) != 0 && (flags & REPOSITORY_RESULT_HEADER) == 0) {
                writeClassifiedResultTableHeader(slot.tree.get(), "RegionID;", "; ");
                flags |= REPOSITORY_RESULT_HEADER;
            }
            hits =
                applyQuery(slot.tree.get(), queries[q], slot.nodes.data(), slot.count(), picture);
            // The result image gets 256 + q, which matches the palette colour for query q; the
            // regions image gets q + 1, which matches the class number in the summary. A later
            // query overwrites the pixels of an earlier one.
            setResultImage(256 + q, slot.nodes.data(), slot.count(), result.get());
            setResultImage(q + 1, slot.nodes.data(), slot.count(), regions.get());
        }
        // Every query adds its fields even without a tree, with 0 hits, so each line holds n
        // entries.
        line += c_format(", %d, %d", q + 1, hits) + hitList;
        if (slot.tree != nullptr && (flags & REPOSITORY_RESULT_TABLE) != 0)
            writeClassifiedQueryResultTable(record.image.c_str(), queries[q], slot.nodes.data(),
                                            slot.count());
    }

    // 4.-5. The summary line, the result images, the time taken.
    summary.write(line + "\n");
    // The result images are written only when the picture was read; otherwise both handles are
    // null.
    if (picture != nullptr) {
        writeImageGrey(first.c_str(), result.get());
        writeImageGrey(second.c_str(), regions.get());
    }
    vx_report("Computation of %d Queries in %d Seconds\n", n,
              static_cast<int>(image_timer()) - start);
}

bool VxRepository::QueryAllImages(const char* updateRule, const char* const* queries, int n,
                                  const char* summaryFile, const char* path, const int* modes)
{
    // The count is checked before anything is opened, so an older summary is not replaced by a run
    // that would not read back.
    if (!summary_holds_queries(n, text_or_empty(summaryFile)))
        return false;
    startClock();
    resultPath = text_or_empty(path);
    failedWrites = WriteFailures();
    // The summary replaces an older one only when every line is written.
    checked_file summary(text_or_empty(summaryFile), "w");
    // The header is written and flushed before any image is queried. If that fails, the run stops
    // with no result images and no palette.
    if (!summary.write(query_summary_header(startDate, repositoryName.c_str(), resultPath.c_str(),
                                            queries, modes, n, NumberOfImages())) ||
        !summary.flush()) {
        vx_report("No query run: the summary %s cannot be written\n", text_or_empty(summaryFile));
        noteWriteFailure(text_or_empty(summaryFile));
        return false;
    }
    newResultPalette(n > 0 ? n : 0);
    // The loop stops as soon as a flush fails, so later images are not queried once the summary
    // can no longer take lines.
    for (int i = 0; i < NumberOfImages() && summary.flush(); ++i)
        queryImage(i, updateRule, queries, n, summary, modes);
    vx_report("Evaluated %d Queries on %d Images in %d Seconds\n", n > 0 ? n : 0, NumberOfImages(),
              static_cast<int>(image_timer()) - startTime);
    // The palette is freed after the run, and paletteEntries is set to 0 so no writer hands on the
    // freed palette.
    std::free(palette);
    palette = nullptr;
    paletteEntries = 0;
    if (!summary.close())
        noteWriteFailure(text_or_empty(summaryFile));
    // Returns true only when no write failure was noted during the run.
    return failedWrites.empty();
}

// A single image queried on the tree named by treeName, always as polarity 1. Only the result
// image is written, and the line is appended to the summary.
void VxRepository::applyQueriesNew(const char* treeName, const char* imageName,
                                   const char* updateRule, const char* const* queries, int n,
                                   const char* summaryFile)
{
    n = queries != nullptr && n > 0 ? n : 0;
    const std::string name = text_or_empty(imageName);
    const std::string path = imagesPath + "/" + name;
    const int start = static_cast<int>(image_timer());
    const vx_image_handle input(ReadImageGrey(path.c_str()));
    image* picture = picture_or_report(input.get(), path);
    query_tree slot;
    // A null treeName counts as not computed, so load_query_tree reports it and every query gives
    // 0 hits.
    load_query_tree(slot, picture, treeName != nullptr, treePath(text_or_empty(treeName)),
                    updateRule, 1);
    if (slot.tree != nullptr && (flags & REPOSITORY_RESULT_HEADER) == 0) {
        writeResultTableHeader(slot.tree.get(), "RegionID, ", " ");
        flags |= REPOSITORY_RESULT_HEADER;
    }
    image_handle result(picture != nullptr ? create_copy_image(picture) : nullptr);
    const std::string first = resultPath + "/queryresult." + dot_stem(name) + "." + imageFormat;
    std::string line = first;
    for (int q = 0; q < n; ++q) {
        hitList.clear();
        int hits = 0;
        if (slot.tree != nullptr) {
            hits =
                applyQuery(slot.tree.get(), queries[q], slot.nodes.data(), slot.count(), picture);
            setResultImage(q + 256, slot.nodes.data(), slot.count(), result.get());
            if ((flags & REPOSITORY_RESULT_TABLE) != 0)
                writeQueryResultTable(name.c_str(), slot.nodes.data(), slot.count());
        }
        line += c_format(", %d, %d", q + 1, hits) + hitList;
    }
    // The summary is opened only after all queries have run, and the line is written in one call.
    checked_file summary(text_or_empty(summaryFile), "a");
    if (!summary.write(line + "\n") || !summary.close())
        noteWriteFailure(text_or_empty(summaryFile));
    if (picture != nullptr)
        writeImageGrey(first.c_str(), result.get());
    vx_report("Computation of %d Queries in %d Seconds\n", n,
              static_cast<int>(image_timer()) - start);
}
