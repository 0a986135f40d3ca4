/*
 * Loads the ground-truth label pictures used by the comparison drivers. File names come from the
 * image name and a tag; the file is read through the repository and its pixels are turned into
 * labels. A result holds either labels, or none with refusal set when the file was read but held
 * colours. The reporting helpers turn such results into the names and messages the drivers print.
 */
#include "automation/repository/comparisons/detail/ground_truth.h"

#include <cstddef>
#include <utility>

#include "automation/detail/pictures.h"
#include "automation/detail/text.h"
#include "imagecore/report.h"

namespace {

// The label of a packed colour: its grey, or the value itself up to 255; -1
// for any other colour.
int packed_label(int word)
{
    // Values from 0 to 255 are labels as they are; for example, 0x7f gives 127.
    if (word >= 0 && word <= 0xff)
        return word;
    const int grey = word & 0xff;
    // Otherwise all three bytes must agree. 0x404040 equals 0x40 * 0x010101 and gives 64, while
    // 0x404041 gives -1.
    return word == grey * 0x010101 ? grey : -1;
}

}  // namespace

std::string tagged_name(const char* imageName, const char* tag)
{
    std::string name = text_or_empty(imageName);
    if (tag == nullptr || *tag == '\0')
        return name;
    // rfind gives npos when there is no '.', and substr then keeps the whole name. With tag "gt",
    // "a.jpg" becomes "a.gt.png" and "scan" becomes "scan.gt.png".
    return name.substr(0, name.rfind('.')) + "." + tag + ".png";
}

std::string tagged_path(const char* directory, const char* imageName, const char* tag)
{
    return std::string(text_or_empty(directory)) + "/" + tagged_name(imageName, tag);
}

ground_truth read_ground_truth(VxRepository& repository, int image, int row, int rows,
                               const char* directory, const char* tag)
{
    ground_truth truth;
    truth.image = text_or_empty(repository.ImageName(image));
    truth.name = tagged_name(repository.ImageName(image), tag);
    truth.path = tagged_path(directory, repository.ImageName(image), tag);
    vx_report("%d/%d, %s\n", row + 1, rows, truth.path.c_str());
    const vx_image_handle read(repository.ReadImage(truth.path.c_str()));
    const ::image* picture = picture_of(read.get());
    if (picture == nullptr) {
        vx_report("Could not read ground truth %s: a row of zeros\n", truth.path.c_str());
        return truth;
    }
    image_handle labels(create_copy_image(picture));
    // A 16-bit grey picture keeps its copied values unchanged as labels.
    if (picture->kind != IMAGE_GREY16) {
        const size_t n = static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height);
        for (size_t p = 0; p < n; ++p)
            if ((labels->pixels[p] = packed_label(picture->pixels[p])) < 0) {
                truth.refusal = "colours, not labels";
                vx_report("Ground truth %s holds colours, not labels: a row of zeros\n",
                          truth.path.c_str());
                return truth;
            }
    }
    truth.picture = std::move(labels);
    return truth;
}

std::string without_ground_truth(const ground_truth& truth)
{
    return truth.refusal.empty() ? truth.image : truth.image + " (" + truth.refusal + ")";
}

bool writes_no_own_file(const char* driver, const ComparisonClash& clash)
{
    if (clash.file.empty())
        return true;
    vx_report("%s: %s\n", driver, clash.text().c_str());
    return false;
}

void report_without_ground_truth(const std::vector<std::string>& images, int total)
{
    if (images.empty())
        return;
    std::string names;
    for (const std::string& image : images)
        names += (names.empty() ? "" : ", ") + image;
    vx_report("No ground truth for %d of %d images: %s\n", static_cast<int>(images.size()), total,
              names.c_str());
}
