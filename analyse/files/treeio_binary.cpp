/*
 * Reads and writes element-set region trees, both in binary form and in the text-header variant.
 * Writers first lay out each node's pixels as one contiguous run with generate_elemset. They then
 * write the header, the element set, a newline byte and one record per node in breadth-first
 * order, all through a checked_file whose close() decides the result. Readers check the magic or
 * the text header, then parse_elemset_body checks the header ranges, the element-set size, the
 * newline and each record before a tree_assembler builds the tree. The load_ and read_ forms hand
 * the try_ readers to read_tree_or_die.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analyse/files/detail/tree_file.h"
#include "analyse/files/treeio.h"
#include "analyse/trees/tree_walk.h"
#include "imagecore/fatal.h"
#include "imagecore/files/checked_file.h"
#include "imagecore/files/vxfileio.h"
#include "imagecore/files/vxfopen.h"
#include "imagecore/report.h"

namespace {

constexpr char kMagicV1[] = "RTHRG";
constexpr char kMagicV2[] = "RTHR2";
// Both magics are written and compared as five bytes, without their terminating zero.
constexpr int kMagicLength = 5;
constexpr const char* kNoSet = "Could not alloc memory for Node while Reading from File ";

// The element set of the tree: every node's pixels one run (generate_elemset).
// False, after a message, when the tree's pixels are no such runs.
bool element_set(region_tree* tree, const char* path, std::vector<int>& set)
{
    // A negative pixel count (from width times height) leaves an empty set and fails the check
    // below.
    const long npixels = vx_pixel_count(tree->width, tree->height);
    set.assign(static_cast<size_t>(npixels > 0 ? npixels : 0), 0);
    // seen marks pixels already placed, so a pixel that a father shares with his sons is laid out
    // only once.
    std::vector<int> seen(set.size(), 0);
    int count = 0;
    // The set must cover the image's pixel count exactly; for example, a 4 by 3 image needs 12
    // entries.
    if (npixels >= 0 &&
        generate_elemset(tree->root, set.data(), &count, seen.data(), static_cast<int>(npixels)) &&
        count == npixels)
        return true;
    vx_report("Could not write Region tree %s\n", path);
    return false;
}

// The header (`write_header` gets the file, the region count and the
// element-set size), the element set and the node records into the open
// file; false once a write failed.
template <class Header>
bool write_elemset_records(region_tree* tree, const std::vector<int>& set, checked_file& out,
                           Header write_header)
{
    // The breadth-first position k becomes each record's number, and write_elemset_region_node
    // stores it in the node's file_index.
    const std::vector<tregionnode*> order = breadth_first(tree->root);
    FILE* f = out.stream();
    out.record(write_header(f, static_cast<int>(order.size()), static_cast<int>(set.size())));
    out.record(put_ints(f, set.data(), set.size()));
    // The reader demands this newline byte right after the element set.
    out.record(std::fputc('\n', f) != EOF);
    // Stops at the first write that fails; the records after it are not attempted.
    for (size_t k = 0; k < order.size() && out.error() == 0; ++k)
        out.record(write_elemset_region_node(order[k], f, static_cast<int>(k),
                                             list_size(order[k]->sons)) == 1);
    return out.error() == 0;
}

// Writes the element-set tree with either header. `fatal`: a target whose
// temporary file cannot be created ends the process. *error (when given)
// receives the errno value of a failure, 0 when the file is in place.
template <class Header>
int write_elemset_file(region_tree* tree, const char* path, Header write_header, bool fatal,
                       int* error)
{
    if (error != nullptr)
        *error = EINVAL;
    std::vector<int> set;
    if (!element_set(tree, path, set))
        return 0;
    checked_file out(path, "wb");
    // Records are written only when the output was opened; with fatal set, a failure to open is
    // handled inside tree_output_opened.
    if (tree_output_opened(out, fatal))
        write_elemset_records(tree, set, out, write_header);
    // The result comes from close(), and error() then supplies the errno value handed back.
    const bool written = out.close();
    if (error != nullptr)
        *error = out.error();
    return written ? 1 : 0;
}

bool write_binary_header(FILE* f, const region_tree* tree, int regions, int entries)
{
    // The reader takes these five ints in the same order: regions, width, height, scales, entries.
    const int header[5] = {regions, tree->width, tree->height, tree->scales, entries};
    return std::fwrite(kMagicV2, 1, kMagicLength, f) == kMagicLength && put_ints(f, header, 5);
}

bool write_text_header(FILE* f, const region_tree* tree, int regions, int entries)
{
    // The line order must match read_text_header followed by the ElemsetSize line.
    return put_text(f, "RegionTree\n") && put_number_line(f, "Regions: ", regions) &&
           put_number_line(f, "Width: ", tree->width) &&
           put_number_line(f, "Height: ", tree->height) &&
           put_number_line(f, "Scales: ", tree->scales) &&
           put_number_line(f, "ElemsetSize: ", entries);
}

int write_binary_tree(region_tree* tree, const char* path, bool fatal, int* error)
{
    return write_elemset_file(
        tree, path,
        [tree](FILE* f, int regions, int entries) {
            return write_binary_header(f, tree, regions, entries);
        },
        fatal, error);
}

// The header lines after "RegionTree".
bool read_text_header(FILE* f, int* regions, int* width, int* height, int* scales)
{
    // Short-circuits at the first line that does not match.
    return scan_number_line(f, "Regions: ", regions) && scan_number_line(f, "Width: ", width) &&
           scan_number_line(f, "Height: ", height) && scan_number_line(f, "Scales: ", scales);
}

}  // namespace

region_tree* parse_elemset_body(FILE* f, int version, int regions, int width, int height,
                                int scales, long entries, const char** error)
{
    // vx_pixel_count is checked for a negative result as well, so width times height must fit.
    if (regions < 1 || width < 1 || height < 1 || scales < 0 || vx_pixel_count(width, height) < 0) {
        *error = "header out of range";
        return nullptr;
    }
    tree_assembler tree(regions, width, height, scales);
    int* set = nullptr;
    // The entry count must equal the pixel count exactly, e.g. 12 for a 4 by 3 tree, before any
    // entry is read.
    if (entries != tree.pixel_count() || !read_int_array(f, entries, &set, kNoSet)) {
        *error = "element set incomplete or of the wrong size";
        return nullptr;
    }
    if (!tree.set_elemset(set, entries, error))
        return nullptr;
    // The byte the writer puts after the element set.
    if (std::getc(f) != '\n') {
        *error = "no line end after the element set";
        return nullptr;
    }
    bool root = true;
    // Reads records until the assembler has as many as the header's region count.
    while (tree.wants_more()) {
        node_record r;
        int* contour = nullptr;
        int* inner = nullptr;
        if (!read_binary_record(f, version, &r, error))
            return nullptr;
        // The first record is the root, which the writer stores without contours, so its sizes are
        // forced to zero.
        if (root)
            r.contour_size = r.inner_contour_size = 0;
        if (!tree.check(r, error) ||
            !read_record_contours(f, r, tree.pixel_count(), &contour, &inner, error))
            return nullptr;
        // The last argument asks for version-1 handling of the node.
        tree.add(r, contour, inner, nullptr, version == 1);
        root = false;
    }
    return tree.finish(error);
}

region_tree* try_read_elemset_region_tree(FILE* f, const char** error)
{
    char magic[kMagicLength];
    if (std::fread(magic, 1, kMagicLength, f) != kMagicLength) {
        *error = kNoTreeTag;
        return nullptr;
    }
    int version = 0;
    // The magic selects the version; any other five bytes are not a tree file.
    if (std::memcmp(magic, kMagicV1, kMagicLength) == 0)
        version = 1;
    else if (std::memcmp(magic, kMagicV2, kMagicLength) == 0)
        version = 2;
    if (version == 0) {
        *error = kNoTreeTag;
        return nullptr;
    }
    int header[5];
    // Five 4-byte ints follow the magic: regions, width, height, scales, entries.
    if (read_4_byte_ints(f, header, 5) != 5) {
        *error = "header incomplete";
        return nullptr;
    }
    return parse_elemset_body(f, version, header[0], header[1], header[2], header[3], header[4],
                              error);
}

region_tree* try_read_elemset_region_tree_ascii(FILE* f, const char** error)
{
    int regions, width, height, scales, entries;
    if (!scan_literal(f, "RegionTree\n")) {
        *error = kNoTreeTag;
        return nullptr;
    }
    if (!read_text_header(f, &regions, &width, &height, &scales) ||
        !scan_number_line(f, "ElemsetSize: ", &entries)) {
        *error = "text header ill-formed";
        return nullptr;
    }
    // The text variant always carries version 2 records.
    return parse_elemset_body(f, 2, regions, width, height, scales, entries, error);
}

int write_elemset_region_tree(region_tree* tree, const char* path)
{
    // Fatal: a target whose temporary file cannot be created ends the process.
    return write_binary_tree(tree, path, true, nullptr);
}

int try_write_elemset_region_tree(region_tree* tree, const char* path, int* error)
{
    // Not fatal, and the errno value of a failure goes to *error.
    return write_binary_tree(tree, path, false, error);
}

bool write_elemset_region_tree(region_tree* tree, checked_file& out)
{
    std::vector<int> set;
    // A set that cannot be built is recorded as a failed write with EINVAL, so out reports the
    // failure like any other.
    if (!element_set(tree, out.path().c_str(), set)) {
        errno = EINVAL;
        return out.record(false);
    }
    // Nothing is written when out is not open.
    return out.is_open() &&
           write_elemset_records(tree, set, out, [tree](FILE* f, int regions, int entries) {
               return write_binary_header(f, tree, regions, entries);
           });
}

int write_elemset_region_tree_ascii(region_tree* tree, const char* path)
{
    return write_elemset_file(
        tree, path,
        [tree](FILE* f, int regions, int entries) {
            return write_text_header(f, tree, regions, entries);
        },
        true, nullptr);
}

region_tree* load_elemset_region_tree(const char* path)
{
    return read_tree_or_die(open_tree_file(path), path, try_read_elemset_region_tree);
}

region_tree* load_elemset_region_tree_ascii(const char* path)
{
    return read_tree_or_die(open_tree_file(path), path, try_read_elemset_region_tree_ascii);
}

region_tree* read_elemset_region_tree(FILE* f, int version)
{
    return read_tree_or_die(
        f, "the stream", [version](FILE* in, const char** error) -> region_tree* {
            int header[5];
            // The magic has already been read by the caller. A wrong version or a short header
            // returns null without an error text.
            if ((version != 1 && version != 2) || read_4_byte_ints(in, header, 5) != 5)
                return nullptr;
            return parse_elemset_body(in, version, header[0], header[1], header[2], header[3],
                                      header[4], error);
        });
}

region_tree* read_elemset_region_tree_ascii(FILE* f)
{
    return read_tree_or_die(f, "the stream", try_read_elemset_region_tree_ascii);
}

int write_elemset_region_node(tregionnode* node, FILE* f, int number, int nsons)
{
    // Stores the record number in the node before writing it.
    node->file_index = number;
    const node_record r = record_of(node, number, nsons);
    int fields[kRecordFields];
    record_to_ints(r, 2, fields);
    bool ok = put_ints(f, fields, kRecordFields);
    // Only nodes with a father carry contours, which matches the reader zeroing the root's contour
    // sizes.
    if (node->father != nullptr) {
        // A positive contour size with no contour array fails the write.
        if ((r.contour_size > 0 && node->contour == nullptr) ||
            (r.inner_contour_size > 0 && node->inner_contour == nullptr))
            return 0;
        ok = ok && put_ints(f, node->contour, static_cast<size_t>(r.contour_size)) &&
             put_ints(f, node->inner_contour, static_cast<size_t>(r.inner_contour_size));
    }
    return ok ? 1 : 0;
}

namespace {

tregionnode* read_single_record(FILE* f, region_tree* tree, int version)
{
    const char* error = nullptr;
    node_record r;
    const long npixels = vx_pixel_count(tree->width, tree->height);
    // offset + size is summed as long before comparing, e.g. offset 10 and size 3 in a 4 by 3 tree
    // gives 13 > 12, which is refused.
    if (npixels < 0 || !read_binary_record(f, version, &r, &error) || r.size < 0 || r.offset < 0 ||
        static_cast<long>(r.offset) + r.size > npixels || (r.size > 0 && tree->elemset == nullptr))
        return nullptr;
    int* contour = nullptr;
    int* inner = nullptr;
    if (!read_record_contours(f, r, static_cast<int>(npixels), &contour, &inner, &error))
        return nullptr;
    // pixels points into the tree's element set at the record's offset.
    int* pixels = tree->elemset != nullptr ? tree->elemset + r.offset : nullptr;
    return node_from_record(r, pixels, false, contour, inner, version == 1, tree->width,
                            tree->height);
}

}  // namespace

tregionnode* read_elemset_region_node(FILE* f, region_tree* tree)
{
    return read_single_record(f, tree, 1);
}

tregionnode* read_elemset_region_node_v2(FILE* f, region_tree* tree)
{
    return read_single_record(f, tree, 2);
}

int generate_elemset(tregionnode* node, int* set, int* count, int* seen, int capacity)
{
    // A node's run starts where the count stood when the walk came to it and
    // holds its sons' runs, then its pixels that none of them holds.
    struct run {
        // The count at which this node's run begins; for_son gives each son a fresh state.
        int start = 0;
        run for_son() const { return {}; }
    };
    bool ok = true;
    const auto add_pixels = [&](const tregionnode* n) {
        const bool leaf = is_leaf(n);
        for (int k = 0; k < n->size; ++k) {
            const int p = n->pixels[k];
            // A pixel outside 0 to capacity - 1 fails the whole layout.
            if (p < 0 || p >= capacity)
                return false;
            // Inner nodes skip pixels their sons have already placed; leaves add every pixel they
            // hold.
            if (!leaf && seen[p])
                continue;
            // Stops before writing past the set's capacity.
            if (*count >= capacity)
                return false;
            set[(*count)++] = p;
            seen[p] = 1;
        }
        return true;
    };
    // The pre-visit notes where the run starts; the post-visit runs after the sons, so their runs
    // come before the father's own pixels.
    walk_pre_post(
        node, run{}, [count](tregionnode*, run& r) { r.start = *count; },
        [&](tregionnode* n, run& r, run*) {
            // The run must be exactly the node's size: a father of size 5 whose sons placed 2 and
            // 2 must add 1 own pixel to reach 5.
            ok = ok && add_pixels(n) && *count - r.start == n->size;
            // Once ok is false, no further offsets are set.
            if (ok)
                n->elemset_offset = r.start;
        });
    return ok ? 1 : 0;
}
