// The base-attribute table against the region fields it names, and the rule
// language reading the same fields through its keywords and registers.
#include <map>
#include <string>
#include <utility>

#include "analyse/tests/rule_test_support.h"
#include "analyse/trees/base_attributes.h"

using namespace rule_test;

namespace {

// The type and value each base attribute name must read from the region.
using expected_values = std::map<std::string, std::pair<int, double>>;

// Gives every field a base attribute is read from a value of its own (the
// doubles with a fraction, so that no int can stand in for them), and the
// fields that no row reads values that none of the others has.
expected_values fill_fields(tregionnode& r)
{
    expected_values expected;
    double next = 1.0;
    const auto put_int = [&](const char* name, int& field) {
        field = static_cast<int>(next);
        expected[name] = {ATTRIB_INT, next++};
    };
    const auto put_double = [&](const char* name, double& field) {
        field = next + 0.25;
        expected[name] = {ATTRIB_DOUBLE, next++ + 0.25};
    };
    put_int("age", r.age);
    put_int("ahead", r.ahead);
    put_int("ambiguity", r.ambiguity);
    put_int("area", r.size);
    put_int("birth", r.birth);
    put_double("decompentropy", r.decompentropy);
    put_double("greyentropy", r.greyentropy);
    put_int("left", r.left);
    put_int("meangrey", r.meangrey);
    put_int("perimeter", r.contour_size);
    put_int("right", r.right);
    put_int("sons", r.nsons);
    put_double("stddev", r.stddev);
    put_int("volume", r.volume);
    put_int("maxwidth", r.max_width);
    put_int("minwidth", r.min_width);
    put_double("variance", r.variance);
    put_double("centroidX", r.centroidX);
    put_double("centroidY", r.centroidY);
    put_double("centroidXn", r.centroidXn);
    put_double("centroidYn", r.centroidYn);
    put_double("orientation", r.orientation);
    put_double("paxisn", r.paxisn);
    put_double("aaxisn", r.aaxisn);
    put_int("paxis", r.paxis);
    put_int("aaxis", r.aaxis);
    put_int("minx", r.minx);
    put_int("maxx", r.maxx);
    put_int("miny", r.miny);
    put_int("maxy", r.maxy);
    put_double("meangreyn", r.meangreyn);
    put_int("mingrey", r.mingrey);
    put_int("maxgrey", r.maxgrey);
    put_int("border", r.border);
    put_int("node", r.file_index);
    r.label = 100;  // "node" is the file index, not the label
    r.inner_contour_size = 101;
    r.homogeneity = 102.5;
    r.contrast = 103.5;
    return expected;
}

}  // namespace

TEST(BaseAttributes, EveryRowReadsTheRegionFieldItNames)
{
    tregionnode r{};
    const expected_values expected = fill_fields(r);
    ASSERT_EQ(expected.size(), static_cast<size_t>(NUM_BASE_ATTRIBUTES));
    for (int i = 0; i < NUM_BASE_ATTRIBUTES; ++i) {
        const char* name = pbaBaseAttributes[i].name;
        ASSERT_NE(name, nullptr) << "row " << i;
        const auto found = expected.find(name);
        ASSERT_NE(found, expected.end()) << name;
        EXPECT_EQ(pbaBaseAttributes[i].type, found->second.first) << name;
        EXPECT_EQ(get_base_attribute(&r, i), found->second.second) << name;
    }
    EXPECT_EQ(pbaBaseAttributes[NUM_BASE_ATTRIBUTES].name, nullptr);
    EXPECT_EQ(get_base_attribute(&r, -1), 0.0);
    EXPECT_EQ(get_base_attribute(&r, NUM_BASE_ATTRIBUTES), 0.0);
}

TEST(BaseAttributes, EveryNameIsARuleKeywordThatReadsItsField)
{
    std::string decls = "DECLS:\n";
    for (int i = 0; i < NUM_BASE_ATTRIBUTES; ++i)
        decls += "v" + std::to_string(i) + " := " + pbaBaseAttributes[i].name + ";\n";
    parsed p;
    parse_text(p, decls + "#DECLS\n");
    ASSERT_EQ(p.result, 0) << p.output;
    const region_node_handle r = make_region(4);
    const expected_values expected = fill_fields(*r);
    ASSERT_EQ(r->size, 4);  // the region's pixel count stays its area
    machine m(p.prog);
    m.run(r.get());
    for (int i = 0; i < NUM_BASE_ATTRIBUTES; ++i) {
        const char* name = pbaBaseAttributes[i].name;
        EXPECT_EQ(p.value(("v" + std::to_string(i)).c_str()), expected.at(name).second) << name;
    }
}
