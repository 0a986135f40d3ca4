/*
 * Tests project-file names: a project that is read, written and read again must give the same
 * names, and in_project_folder must judge a path by where it really lies once links are resolved.
 * working_folder switches the process's current folder for one test and restores it on
 * destruction.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "automation/projects/project_file.h"
#include "testsupport/vx_test.h"

namespace {

// The working folder for a test's time.
class working_folder {
public:
    explicit working_folder(const std::string& folder) { std::filesystem::current_path(folder); }
    ~working_folder() { std::filesystem::current_path(previous); }

private:
    // Initialized before the constructor body runs, so it holds the folder that was current before
    // the change.
    const std::filesystem::path previous = std::filesystem::current_path();
};

// A name too long to take the project's folder stays relative to the
// working folder; written from a working folder inside the project's, it
// must still fit when the project is read again.
TEST(ProjectFile, EveryNameItReadsIsWrittenSoThatItReadsBack)
{
    const vx_test::TempDir dir;
    std::filesystem::create_directory(dir.file("inner"));
    // Running from inner, a relative name read from the project must still resolve to the
    // project's folder after it is rewritten.
    const working_folder inner(dir.file("inner"));
    const std::string project = dir.file("p.vxp");
    std::string text;
    for (const char* keyword : {"BrightTree:", "DarkTree:", "Resultname:", "Imagename:",
                                "Brightrule:", "Darkrule:", "Brightresults:", "Darkresults:"})
        text += std::string(keyword) + " x\n";
    // An attribute list exactly vx_name_capacity long must survive the round trip.
    vx_test::write_file(project, text + "Attributes: " + std::string(vx_name_capacity, 'a') + "\n");

    vx_project_names names;
    std::string fault;
    ASSERT_TRUE(read_project_file(project, names, fault)) << fault;
    vx_test::write_file(project, project_file_text(names, project));
    EXPECT_TRUE(read_project_file(project, names, fault)) << fault;
    // The relative x resolves against the project's folder, not against the working folder inner.
    EXPECT_EQ(names.brightRule, dir.file("x"));
}

TEST(ProjectFile, AFileIsInTheProjectsFolderWhereItReallyIs)
{
    namespace fs = std::filesystem;
    const vx_test::TempDir dir;
    fs::create_directories(dir.file("proj/sub"));
    fs::create_directory(dir.file("elsewhere"));
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file("proj/lnk"));
    fs::create_directory_symlink(dir.file("proj"), dir.file("into"));
    vx_test::write_file(dir.file("elsewhere/o.bright.tree"), "tree");
    fs::create_symlink(dir.file("elsewhere/o.bright.tree"), dir.file("proj/linked.tree"));
    const std::string project = dir.file("proj/p.vxp");

    // Inside: paths in proj reached directly or through into, a link to proj, including .. after a
    // real subfolder and files that do not exist yet.
    for (const char* inside : {"proj/p.bright.tree", "proj/sub/new.tree", "into/p.bright.tree",
                               "into/sub/../p.dark.tree"})
        EXPECT_TRUE(in_project_folder(dir.file(inside), project)) << inside;
    // Outside: a link in proj that leads elsewhere, a linked file, .. out of proj, and .. after a
    // link, which is taken from the link's target.
    for (const char* outside : {"proj/lnk/o.bright.tree", "proj/lnk/new.tree", "proj/linked.tree",
                                "proj/../elsewhere/o.bright.tree", "proj/lnk/../x.tree"})
        EXPECT_FALSE(in_project_folder(dir.file(outside), project)) << outside;
    // The project's folder reached through a link.
    EXPECT_TRUE(in_project_folder(dir.file("proj/p.bright.tree"), dir.file("into/p.vxp")));
    // A project named through into still has proj as its folder, so paths through lnk stay
    // outside.
    EXPECT_FALSE(in_project_folder(dir.file("proj/lnk/o.bright.tree"), dir.file("into/p.vxp")));
}

}  // namespace
