#pragma once

// Ground-truth files of the comparison drivers. Not part of the library's
// interface.

#include <string>
#include <vector>

#include "automation/detail/handles.h"
#include "automation/repository/vx_repository.h"
#include "imagecore/image.h"

// The ground truth of one image of a comparison.
struct ground_truth {
    std::string image;     // the image's name
    std::string name;      // the file name: the image name, or with a tag the
                           // name cut at its last '.' followed by ".<tag>.png"
    std::string path;      // "<directory>/<name>"
    image_handle picture;  // its labels; null when unreadable or refused
    std::string refusal;   // why a file that was read holds no labels, or empty
};

// The image name itself without a tag; with one, the name cut at its last
// '.' followed by ".<tag>.png".
std::string tagged_name(const char* imageName, const char* tag);
// "<directory>/" followed by the tagged name.
std::string tagged_path(const char* directory, const char* imageName, const char* tag);

// The ground truth of the repository's image with that index, for the row
// of that number (from 0) of `rows`: prints "%d/%d, %s\n" (row number from
// 1, rows, path), then reads the file with the repository's ReadImage. Its
// labels are the values of a 16-bit grey picture (kind IMAGE_GREY16) as they
// are, and the greys of any other picture, whose pixels are packed colours:
// a pixel of three equal bytes gives that byte, a value up to 255 stays (the
// sketch tool's labels fill one channel, the low byte). A picture of other
// colours holds no labels and is refused; it and a file that cannot be
// read give a message.
ground_truth read_ground_truth(VxRepository& repository, int image, int row, int rows,
                               const char* directory, const char* tag);

// The name a comparison lists for an image without ground truth: the
// image's name, with the refusal in parentheses when there is one.
std::string without_ground_truth(const ground_truth& truth);

// False, after the line "<driver>: <the clash's text>\n", when the
// comparison would write over a file of the repository.
bool writes_no_own_file(const char* driver, const ComparisonClash& clash);

// After a comparison: prints "No ground truth for %d of %d images: %s\n"
// with the names of the images whose ground truth could not be read, joined
// by ", "; nothing when there are none.
void report_without_ground_truth(const std::vector<std::string>& images, int total);
