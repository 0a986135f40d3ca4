/*
 * Keeps a class labelling of a repository's images: for each record and class a list of region
 * ids, plus class names, modes, an image selection and a label palette. init builds this state in
 * order: modes, the owned repository through the virtual loadRepository, class names, one empty
 * record per repository image, a full selection and the palette. setImage then fills the lists.
 * getClassNames hands out classNamePointers, which point into classNames, so every name change is
 * followed by refreshClassNamePointers. Most accessors check their index against numberOfClasses
 * or the record count and give a neutral value outside it.
 */
#include "automation/repository/labeled/vx_labeled_repository.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "automation/detail/pictures.h"
#include "automation/detail/text.h"
#include "imagecore/fatal.h"
#include "imagecore/files/pgm.h"
#include "imagecore/pixels/palette.h"
#include "imagecore/report.h"

namespace {

// Room of a class name at creation.
constexpr size_t kClassNameRoom = 63;

}  // namespace

VxLabeledRepository::VxLabeledRepository() = default;

VxLabeledRepository::VxLabeledRepository(int n, const int* classModes, const char* path,
                                         const char* repositoryFile)
{
    init(n, classModes, path, repositoryFile);
}

VxLabeledRepository::VxLabeledRepository(const char* file)
{
    vx_report("Loading Labeled Repository %s\n", text_or_empty(file));
    read(file);
}

VxLabeledRepository::~VxLabeledRepository()
{
    // palette is released with std::free, which also accepts the null it holds when init never
    // ran.
    std::free(palette);
}

void VxLabeledRepository::writeImage(char* path, image* img)
{
    if (path == nullptr || img == nullptr)
        return;
    // The caller's path buffer is only read; the file name is built in a separate string.
    const std::string name = std::string(path) + ".pgm";
    vx_report("Filename %s\n", name.c_str());
    // Refusal by the palette check and a nonzero result from write_pgm_p3 both fall through to
    // noteWriteFailure. Only a 0 result returns early.
    if (palette == nullptr || !indexes_palette(img, paletteEntries))
        vx_report("Could not write %s: its values do not index the label palette\n", name.c_str());
    else if (write_pgm_p3(name.c_str(), img, palette) == 0)
        return;
    noteWriteFailure(name);
}

WriteFailures VxLabeledRepository::takeWriteFailures()
{
    // The collected failures are returned and an empty record is left in one step.
    return std::exchange(failedWrites, WriteFailures());
}

VxRepository* VxLabeledRepository::loadRepository(const char* file)
{
    // Virtual, so a subclass can create another repository type; init stores the result in the
    // owning repository pointer.
    return new VxRepository(text_or_empty(file));
}

void VxLabeledRepository::init(int n, const int* classModes, const char* path,
                               const char* repositoryFile)
{
    // 1.-2. Modes, result path, repository.
    modes.assign(static_cast<size_t>(n > 0 ? n : 0), 1);
    // A null classModes leaves mode 1 for every class. n <= 0 gives an empty list.
    for (size_t k = 0; classModes != nullptr && k < modes.size(); ++k)
        modes[k] = classModes[k];
    resultPath = text_or_empty(path);
    // The repository is loaded before n is checked, so vx_fatal for too few classes ends the
    // process only after loading.
    repository.reset(loadRepository(repositoryFile));
    // 3. Two classes at least.
    if (n < 2)
        vx_fatal(exit_code::labeled_repository_too_few_classes,
                 "At Least 2 Classes Required. Class 0 default: <Irrelevant>\n");
    numberOfClasses = n;
    // 4. Class names.
    classNames.assign(static_cast<size_t>(n), std::string());
    // Every class starts with room for 63 characters, and setClassName grows that room when
    // needed.
    classNameRoom.assign(static_cast<size_t>(n), kClassNameRoom);
    classNames[0] = "Irrelevant";
    for (int k = 1; k < n; ++k)
        classNames[k] = "Class " + std::to_string(k);
    // The pointers are rebuilt because the strings were just replaced.
    refreshClassNamePointers();
    // 5. Empty lists, named for the repository's images.
    const int images = repository != nullptr ? repository->NumberOfImages() : 0;
    // Record l mirrors repository image l, and each record gets one empty id list per class.
    records.assign(static_cast<size_t>(images), LabeledImage());
    for (int l = 0; l < images; ++l) {
        records[l].name = repository->ImageFilename(l);
        records[l].imageIndex = l;
        records[l].ids.assign(static_cast<size_t>(n), std::vector<int>());
    }
    // 6. Every image selected; the label palette.
    selectAllImages();
    std::free(palette);
    // Per the note below, asking for n + 256 yields n + 512 entries; with n = 3, 259 is requested
    // and 515 held. A null palette gives 0 entries, so writeImage refuses every image.
    palette = initGreyColorScrambledPalette(n + 256);
    // initGreyColorScrambledPalette(m) holds m + 256 entries.
    paletteEntries = palette != nullptr ? n + 512 : 0;
}

void VxLabeledRepository::refreshClassNamePointers()
{
    // Each entry is the data() of a name and stays valid only until that string is reassigned,
    // which is why every rename calls this.
    classNamePointers.clear();
    for (std::string& name : classNames)
        classNamePointers.push_back(name.data());
}

void VxLabeledRepository::setImage(int image, int n, const int* ids, int cls, const char* name)
{
    // An out-of-range image or class is only reported; nothing changes.
    if (image < 0 || image >= getNumberOfImages() || cls < 0 || cls >= numberOfClasses) {
        vx_report("VxLabeledRepository: no image %d or class %d to label\n", image, cls);
        return;
    }
    LabeledImage& record = records[image];
    record.name = text_or_empty(name);
    record.imageIndex = image;
    std::vector<int>& list = record.ids[cls];
    // Null ids or a negative count stores an empty list, so passing 0 and null clears class cls
    // while renaming the record.
    if (ids == nullptr || n < 0)
        n = 0;
    // The ids are copied; the caller keeps its array.
    list.assign(ids, ids + n);
}

int VxLabeledRepository::NumberOfRegionsInClass(int image, int cls) const
{
    if (image < 0 || image >= getNumberOfImages() || cls < 0 || cls >= numberOfClasses)
        return 0;
    return static_cast<int>(records[image].ids[cls].size());
}

const char* VxLabeledRepository::getNumberOfRegions(int image)
{
    // The text is rebuilt on every call, so a pointer returned earlier sees the new contents. With
    // N = 3 and counts 2 and 0 it is "Class 1; Regions 2\nClass 2; Regions 0\n", and class 0 is
    // omitted.
    regionCounts.clear();
    if (image < 0 || image >= getNumberOfImages())
        return regionCounts.c_str();
    for (int k = 1; k < numberOfClasses; ++k)
        regionCounts +=
            c_format("%s; Regions %d\n", classNames[k].c_str(), NumberOfRegionsInClass(image, k));
    return regionCounts.c_str();
}

const char* VxLabeledRepository::getClassName(int k) const
{
    return k >= 0 && k < numberOfClasses ? classNames[k].c_str() : nullptr;
}

void VxLabeledRepository::setClassName(const char* name, int k)
{
    if (k < 0 || k >= numberOfClasses)
        return;
    const std::string text = text_or_empty(name);
    // The room grows to the name's length. The message reports length + 1, so a 70-character name
    // prints 71.
    if (text.size() > classNameRoom[k]) {
        vx_report("Extending Classlabel %s to %d characters for labeling\n", text.c_str(),
                  static_cast<int>(text.size()) + 1);
        classNameRoom[k] = text.size();
    }
    classNames[k] = text;
    refreshClassNamePointers();
}

int VxLabeledRepository::getMode(int k) const
{
    return k >= 0 && k < numberOfClasses ? modes[k] : -1;
}

int VxLabeledRepository::setMode(int k, int mode)
{
    if (k < 0 || k >= numberOfClasses)
        return -1;
    // The mode value itself is not checked here; the exports report modes other than 1 or 2 when
    // they use them.
    modes[k] = mode;
    return k;
}

const char* VxLabeledRepository::RepositoryName() const
{
    return repository != nullptr ? repository->RepositoryName() : "";
}

const char* VxLabeledRepository::getImageName(int i) const
{
    return i >= 0 && i < getNumberOfImages() ? records[i].name.c_str() : nullptr;
}

int VxLabeledRepository::initAttributes(const char* updateRule)
{
    return repository != nullptr ? repository->initAttributes(updateRule) : 0;
}

char** VxLabeledRepository::getAttributes()
{
    return repository != nullptr ? repository->getAttributes() : nullptr;
}

int VxLabeledRepository::selectAllImages()
{
    selection.clear();
    for (int i = 0; i < getNumberOfImages(); ++i)
        selection.push_back(i);
    return getNumberOfSelectedImages();
}

// NumberOfRegionsInClass gives 0 for an out-of-range k, so a bad class selects no image here and
// every image in selectUnlabeledImages.
int VxLabeledRepository::selectLabeledImages(int k)
{
    selection.clear();
    for (int i = 0; i < getNumberOfImages(); ++i)
        if (NumberOfRegionsInClass(i, k) > 0)
            selection.push_back(i);
    return getNumberOfSelectedImages();
}

int VxLabeledRepository::selectUnlabeledImages(int k)
{
    selection.clear();
    for (int i = 0; i < getNumberOfImages(); ++i)
        if (NumberOfRegionsInClass(i, k) == 0)
            selection.push_back(i);
    return getNumberOfSelectedImages();
}

void VxLabeledRepository::unselectAllImages()
{
    selection.clear();
}

int VxLabeledRepository::addSelectedImage(int i)
{
    // Gives -1 for a bad index, or once the selection already holds as many entries as there are
    // images.
    if (i < 0 || i >= getNumberOfImages() || getNumberOfSelectedImages() >= getNumberOfImages())
        return -1;
    selection.push_back(i);
    return getNumberOfSelectedImages();
}

int VxLabeledRepository::classGrey(int k) const
{
    // The step 127 / (N - 1) is integer division. With N = 4 the step is 42 and the greys are 170,
    // 212 and 254. Beyond 128 classes the step is 0 and every class gets 128.
    return numberOfClasses > 1 ? 128 + k * (127 / (numberOfClasses - 1)) : 128;
}
