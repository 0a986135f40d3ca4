/*
 * Tests VxQueryParameters, which reads a query file made of four settings lines, a query count and
 * one "file, mode" line per query. It prints each query it reads and can write itself back out.
 * Each test writes a file into a temporary directory and reads it through read_parameters while
 * capturing what the constructor prints. It then checks the getters, the printed lines, a
 * write-and-read round trip, the setters of the count constructor, and a table of ill-formed
 * files.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "automation/repository/queries/vx_query_parameters.h"
#include "testsupport/vx_test.h"

namespace {

// Builds the object inside capturing_stdout, so the constructor's printing lands in output when
// one is given. The object is returned whether or not the read succeeded, so callers check isRead
// and NumQueries themselves.
std::unique_ptr<VxQueryParameters> read_parameters(const std::string& path,
                                                   std::string* output = nullptr)
{
    return vx_test::capturing_stdout(
        [&path] { return std::make_unique<VxQueryParameters>(path.c_str()); }, output);
}

TEST(QueryParameters, ValuesKeepTheirColonsAndModesAreTrimmed)
{
    vx_test::TempDir dir;
    const std::string path = dir.file("run.query");
    // Covers several cases of the parser. There is no space after the colon of ResultFile.
    // Trailing blanks are cut from values. The key "Path of results" sets ResultPath, and its
    // value keeps the inner colon of "D:\out:2". UpdateRule has an empty value. One query line has
    // no mode at all.
    vx_test::write_file(path,
                        "Repository: /data/r.vxr\n"
                        "ResultFile:C:\\results\\r.vxq  \n"
                        "Path of results:  D:\\out:2 \n"
                        "UpdateRule: \n"
                        "NumQueries: 3\n"
                        " cells.rule ,  Dark \n"
                        "nuclei.rule, dark\n"
                        "plain.rule\n");
    std::string printed;
    auto p = read_parameters(path, &printed);
    EXPECT_TRUE(p->isRead());
    EXPECT_STREQ(p->Repository(), "/data/r.vxr");
    EXPECT_STREQ(p->ResultFile(), "C:\\results\\r.vxq");
    EXPECT_STREQ(p->ResultPath(), "D:\\out:2");
    EXPECT_STREQ(p->UpdateRule(), "");
    ASSERT_EQ(p->NumQueries(), 3);
    EXPECT_STREQ(p->QueryFile(0), "cells.rule");
    // The blanks around " Dark " are trimmed, so it gives 2. The lowercase "dark" gives 1, the
    // same as the line with no mode.
    EXPECT_EQ(p->Mode(0), 2);
    EXPECT_EQ(p->Mode(1), 1);
    EXPECT_STREQ(p->QueryFile(2), "plain.rule");
    EXPECT_EQ(p->Mode(2), 1);
    EXPECT_EQ(printed,
              "Query[0] cells.rule, Mode 2\nQuery[1] nuclei.rule, Mode 1\n"
              "Query[2] plain.rule, Mode 1\n");
    // Indices outside 0..NumQueries-1 give nullptr for the file name and -1 for the mode.
    EXPECT_EQ(p->QueryFile(3), nullptr);
    EXPECT_EQ(p->QueryFile(-1), nullptr);
    EXPECT_EQ(p->Mode(3), -1);
    EXPECT_STREQ(p->QueryFiles()[1], "nuclei.rule");

    // Written and read back, only the modes' spelling changes.
    ASSERT_EQ(p->write(dir.file("again.query").c_str()), 1);
    EXPECT_EQ(vx_test::read_file(dir.file("again.query")),
              "Repository: /data/r.vxr\nResultFile: C:\\results\\r.vxq\n"
              "ResultPath: D:\\out:2\nUpdateRule: \nNumQueries: 3\n"
              "cells.rule, Dark\nnuclei.rule, Bright\nplain.rule, Bright\n");
    // Reading the written file gives the same path and modes again, so the writer's output is
    // valid input for the reader.
    auto again = read_parameters(dir.file("again.query"));
    EXPECT_STREQ(again->ResultPath(), "D:\\out:2");
    EXPECT_EQ(again->Mode(0), 2);
    EXPECT_EQ(again->Mode(1), 1);
}

TEST(QueryParameters, NewParametersAreBrightAndSettersStayInRange)
{
    // The count constructor gives n empty file names, each with mode 1.
    VxQueryParameters p(2);
    ASSERT_EQ(p.NumQueries(), 2);
    EXPECT_EQ(p.Mode(0), 1);
    EXPECT_EQ(p.Mode(1), 1);
    EXPECT_STREQ(p.QueryFile(1), "");
    // Mode with a text argument trims the text, stores the mode it parses and returns that mode.
    // At index 5, outside the two queries, it still returns 2. The calls at -1 and 7 must leave
    // the stored entries alone, and Modes()[1] keeps the 2 stored here.
    EXPECT_EQ(p.Mode(1, " Dark "), 2);
    EXPECT_EQ(p.Mode(5, "Dark"), 2);
    p.Mode(-1, 2);
    p.QueryFile(7, "x.rule");
    p.QueryFile(0, "a.rule", "Bright");
    EXPECT_EQ(p.Modes()[1], 2);
    EXPECT_STREQ(p.QueryFile(0), "a.rule");
    // A negative count gives an object with no queries.
    EXPECT_EQ(VxQueryParameters(-4).NumQueries(), 0);

    testing::internal::CaptureStdout();
    // A 3000-character repository path is cut to 1023 characters, and a notice containing "cut to
    // 1023" is printed.
    p.Repository(std::string(3000, 'r').c_str());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(p.Repository()), std::string(1023, 'r'));
    EXPECT_NE(printed.find("cut to 1023"), std::string::npos);
}

TEST(QueryParameters, IllFormedFilesGiveTheQueriesRead)
{
    vx_test::TempDir dir;
    const std::string settings = "Repository: r\nResultFile: f\nResultPath: p\nUpdateRule: u\n";
    struct Case {
        std::string text;
        int queries;
    };
    // Every case must leave isRead false and print "Could not read query file". NumQueries then
    // counts the query lines read before the read stopped. A count of 2000000000 followed by one
    // line gives 1. A negative or non-numeric count gives 0, as do a file with only the first
    // setting, an empty file, binary bytes and a "Repository" line without a colon. A line with an
    // empty name stops the read after a.rule, giving 1. A name containing a NUL byte and a name of
    // 1024 characters each give 0.
    const Case cases[] = {
        {settings + "NumQueries: 2000000000\na.rule, Dark\n", 1},
        {settings + "NumQueries: -3\na.rule\n", 0},
        {settings + "NumQueries: many\n", 0},
        {"Repository: r\n", 0},
        {"", 0},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0},
        {"Repository r\n" + settings, 0},
        {settings + "NumQueries: 2\na.rule, Dark\n , Bright\n", 1},
        {settings + "NumQueries: 1\n" + std::string("a.rule\0, Dark\n", 14), 0},
        {settings + "NumQueries: 1\n" + std::string(1024, 'a') + ", Dark\n", 0},
    };
    for (const Case& c : cases) {
        vx_test::write_file(dir.file("bad.query"), c.text);
        std::string printed;
        auto p = read_parameters(dir.file("bad.query"), &printed);
        EXPECT_EQ(p->NumQueries(), c.queries) << c.text;
        EXPECT_FALSE(p->isRead()) << c.text;
        EXPECT_NE(printed.find("Could not read query file"), std::string::npos) << c.text;
    }
    std::string printed;
    // A file that does not exist leaves no queries but still prints something.
    EXPECT_EQ(read_parameters(dir.file("missing.query"), &printed)->NumQueries(), 0);
    EXPECT_FALSE(printed.empty());
}

}  // namespace
