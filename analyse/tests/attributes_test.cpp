/*
 * Tests the attribute vectors of region nodes. init_attrib_array fills the base attributes from a
 * node's fields in table order and appends each program symbol as a double. attrib_vector_maker
 * must produce the same vector from one layout. The named-entry helpers, deep copies, name lists
 * and the tree's template vector are checked against these vectors. sample_region gives every
 * field a distinct value so a value read from the wrong field shows, and captured returns what a
 * call prints to stdout, which is how the refusals of full vectors are checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyse/attributes/attributes.h"
#include "analyse/attributes/detail/attrib_maker.h"
#include "analyse/rules/rule_program.h"
#include "analyse/trees/base_attributes.h"
#include "analyse/trees/regiontree.h"
#include "testsupport/region_tree_builder.h"

namespace {

// A region whose fields differ from one another, so a value taken from the
// wrong field shows. Its vector goes with it.
region_node_handle sample_region()
{
    region_node_handle r(vx_test::node(nullptr, {}));
    r->age = 3;
    r->size = 42;
    r->contour_size = 20;
    r->label = 7;
    r->file_index = 11;
    r->volume = 999;
    r->max_width = 9;
    r->min_width = 4;
    r->variance = 2.25;
    r->centroidX = 1.5;
    r->border = 5;
    return r;
}

// Symbols are declared in the listed order, and the tests rely on that order for the vector
// positions from 35 on.
program* program_with(std::initializer_list<std::pair<const char*, double>> symbols)
{
    program* prog = init_program();
    for (const auto& [name, value] : symbols)
        put_symbol_id(prog, name)->value = value;
    return prog;
}

std::string captured(void (*fn)())
{
    // Flushing before and after keeps output buffered in stdio inside the capture window.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The pass's vectors, copied from one layout, are the ones init_attrib_array
// builds: a symbol whose name is cut to that of an earlier one is left out
// as init_double_attrib leaves it out.
TEST(AttribArray, VectorsFromOneLayoutAreThoseOfInitAttribArray)
{
    // Only 27 characters of a name are kept (see the cut test), so the 40- and 41-character names
    // cut to the same text.
    const std::string longer(40, 'x');
    program* prog =
        program_with({{"a", 1.5}, {longer.c_str(), 2.5}, {(longer + "y").c_str(), 3.5}, {"b", 4}});
    const attrib_vector_maker maker(prog);
    // The maker still counts all four symbols; only the built vector drops the duplicate.
    ASSERT_EQ(maker.symbols(), 4);
    double values[4];
    maker.read_symbols(values);
    // Values are read in declaration order, so "b" lands at index 3.
    EXPECT_EQ(values[3], 4.0);
    const region_node_handle plain = sample_region();
    const region_node_handle made = sample_region();
    init_attrib_array(plain.get(), prog);
    maker.make(made.get(), values);
    const attrib_array* p = plain->attribs;
    const attrib_array* m = made->attribs;
    ASSERT_EQ(m->capacity, p->capacity);
    EXPECT_EQ(m->count, p->count);
    // Every slot of the capacity is compared byte for byte, unused ones included.
    EXPECT_EQ(std::memcmp(m->entries, p->entries, sizeof(attrib_entry) * p->capacity), 0);
    delete_program(prog);
}

TEST(AttribArray, BaseAttributesInTableOrderFromTheirFields)
{
    const region_node_handle r = sample_region();
    attrib_array* v = init_attrib_array(r.get(), nullptr);
    ASSERT_EQ(r->attribs, v);
    // Without a program, the vector holds exactly the base table's entries.
    EXPECT_EQ(v->capacity, NUM_BASE_ATTRIBUTES);
    EXPECT_EQ(v->count, NUM_BASE_ATTRIBUTES);
    for (int i = 0; i < NUM_BASE_ATTRIBUTES; ++i) {
        EXPECT_STREQ(v->entries[i].name, pbaBaseAttributes[i].name);
        EXPECT_EQ(v->entries[i].type, pbaBaseAttributes[i].type);
        EXPECT_EQ(v->entries[i].valid, 1);
    }
    EXPECT_EQ(v->entries[3].ivalue, 42);  // area is the pixel count
    EXPECT_EQ(v->entries[9].ivalue, 20);  // perimeter is the contour length
    // Each expected value is the one set in sample_region, so a swapped field would show up as
    // another of its distinct numbers.
    EXPECT_EQ(v->entries[13].ivalue, 999);
    EXPECT_EQ(v->entries[14].ivalue, 9);
    EXPECT_EQ(v->entries[15].ivalue, 4);
    EXPECT_DOUBLE_EQ(v->entries[16].dvalue, 2.25);
    EXPECT_DOUBLE_EQ(v->entries[17].dvalue, 1.5);
    EXPECT_EQ(v->entries[33].ivalue, 5);
    EXPECT_EQ(v->entries[34].ivalue, 11);  // node is the file index, not the label
}

TEST(AttribArray, SymbolsFollowInDeclarationOrderAsDoubles)
{
    const region_node_handle r = sample_region();
    const program_handle prog(program_with({{"x", 1.5}, {"y", -2.0}}));
    attrib_array* v = init_attrib_array(r.get(), prog.get());
    // 37 is the 35 base attributes plus the two symbols.
    ASSERT_EQ(v->capacity, 37);
    EXPECT_EQ(v->count, 37);
    EXPECT_STREQ(v->entries[35].name, "x");
    EXPECT_EQ(v->entries[35].type, ATTRIB_DOUBLE);
    EXPECT_DOUBLE_EQ(v->entries[35].dvalue, 1.5);
    EXPECT_STREQ(v->entries[36].name, "y");
    EXPECT_DOUBLE_EQ(v->entries[36].dvalue, -2.0);
    // check_attrib_exist returns the index of a name or -1, over base names and symbols alike.
    EXPECT_EQ(check_attrib_exist(v, "y"), 36);
    EXPECT_EQ(check_attrib_exist(v, "area"), 3);
    EXPECT_EQ(check_attrib_exist(v, "z"), -1);
    EXPECT_EQ(get_num_attribs(r.get()), 37);

    // A second pass replaces the vector without touching the first.
    const attrib_array_handle first(v);
    // The expectations below show that this symbol is the one read into entry 35, "x".
    prog->symbols->next->value = 8.0;
    attrib_array* second = init_attrib_array(r.get(), prog.get());
    // The first vector stays alive through its handle, which frees it at the end of the test.
    EXPECT_NE(second, v);
    EXPECT_DOUBLE_EQ(v->entries[35].dvalue, 1.5);
    EXPECT_DOUBLE_EQ(second->entries[35].dvalue, 8.0);
}

TEST(AttribArray, LongNamesAreCutAndFoundByTheirCutForm)
{
    const std::string name(40, 'q');
    const std::string other = std::string(27, 'q') + "zzz";
    const program_handle prog(
        program_with({{name.c_str(), 1.0}, {other.c_str(), 2.0}, {"b", 3.0}}));
    const region_node_handle r = sample_region();
    std::string out;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    attrib_array* v = init_attrib_array(r.get(), prog.get());
    out = testing::internal::GetCapturedStdout();
    // 27 of the 40 characters are kept, and a lookup with the full name still finds the cut entry
    // at 35.
    EXPECT_EQ(std::strlen(v->entries[35].name), 27u);
    EXPECT_EQ(check_attrib_exist(v, name.c_str()), 35);
    // The second name cuts to the same text: it is not added twice.
    EXPECT_STREQ(v->entries[36].name, "b");
    // 35 base entries plus the cut name plus "b" give 37; the slot after the last keeps type 0.
    EXPECT_EQ(v->count, 37);
    EXPECT_EQ(v->entries[37].type, 0);
    // The cut and the skipped duplicate print nothing.
    EXPECT_EQ(out, "");
}

TEST(AttribArray, NamedEntriesRefuseDuplicatesAndOverflow)
{
    const region_node_handle r = sample_region();
    const program_handle prog(program_with({{"x", 0.0}}));
    attrib_array* v = init_attrib_array(r.get(), prog.get());
    // capacity is 36 (35 base entries plus "x"), so a count of 35 leaves only slot 35 free.
    v->count = 35;  // room for one more
    init_string_attrib("text", "label", v);
    EXPECT_EQ(v->count, 36);
    EXPECT_EQ(v->entries[35].type, ATTRIB_STRING);
    EXPECT_STREQ(v->entries[35].svalue, "text");
    // A second entry named "label" is refused, and the string entry keeps its type.
    init_int_attrib(5, "label", v);
    EXPECT_EQ(v->entries[35].type, ATTRIB_STRING);

    // Static so that the capture-less lambdas, which must convert to a plain function pointer for
    // captured, can reach the vector.
    static attrib_array* full;
    full = v;
    EXPECT_EQ(captured([] { init_int_attrib(1, "more", full); }),
              "Not enough attributes initialized\n");
    // The refused insert leaves count at 36.
    EXPECT_EQ(v->count, 36);
    // Index 35 lies past the base attributes and -1 below them; both are refused with a message.
    EXPECT_EQ(captured([] { init_int_base_attrib(1, 35, full); }),
              "Not enough attributes initialized in init int base attribute\n");
    EXPECT_EQ(captured([] { init_double_base_attrib(1, -1, full); }),
              "Not enough attributes initialized in init double base attribute\n");
    // With the type mismatch at base index 5, the message is printed, yet the value is written and
    // count rises to 37.
    EXPECT_EQ(captured([] { init_int_base_attrib(7, 5, full); }),
              "Attr decompentropy; ID 5  TYPE IS NOT DECLARED INT\n");
    EXPECT_EQ(v->entries[5].ivalue, 7);
    EXPECT_EQ(v->count, 37);
}

TEST(AttribArray, CopyIsDeepAndNamesAreCopies)
{
    const region_node_handle r = sample_region();
    const program_handle prog(program_with({{"x", 4.0}}));
    attrib_array* v = init_attrib_array(r.get(), prog.get());
    // The copy has its own entries buffer holding the same bytes.
    const attrib_array_handle c(create_copy_attrib_array(v));
    EXPECT_EQ(c->count, v->count);
    EXPECT_EQ(c->capacity, v->capacity);
    EXPECT_NE(c->entries, v->entries);
    EXPECT_EQ(std::memcmp(c->entries, v->entries, sizeof(attrib_entry) * v->capacity), 0);

    int count = -1;
    // 36 is the 35 base names plus "x"; the returned names are separate copies that
    // delete_attribute_names frees.
    char** names = get_attribs_from_node(r.get(), &count);
    ASSERT_EQ(count, 36);
    EXPECT_STREQ(names[0], "age");
    EXPECT_STREQ(names[35], "x");
    EXPECT_NE(names[35], v->entries[35].name);
    delete_attribute_names(names, count);
    // A null node yields null with count 0, and deleting a null list is accepted.
    EXPECT_EQ(get_attribs_from_node(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
    delete_attribute_names(nullptr, 0);

    EXPECT_EQ(get_attrib_index(v, "x"), 35);
    EXPECT_EQ(get_attrib_index(v, "nothing"), -1);
    // A vector with no entries returns -1.
    attrib_array empty{nullptr, 0, 0};
    EXPECT_EQ(get_attrib_index(&empty, "x"), -1);
}

TEST(AttribArray, TreeTemplateIsTheFirstSonsVector)
{
    const region_tree_handle tree(init_region_tree(4, 4, 2));
    // A tree without sons has neither a template vector nor attribute names.
    EXPECT_EQ(get_root_attrib_vector(tree.get()), nullptr);
    EXPECT_EQ(get_attrib_name(tree.get(), 0), nullptr);

    tregionnode* first = vx_test::node(tree->root, {});
    tregionnode* second = vx_test::node(tree->root, {});
    tregionnode* grandson = vx_test::node(first, {});
    init_attrib_array(first, nullptr);
    init_attrib_array(second, nullptr);
    // The template is the first son's vector even though the second son has one too.
    EXPECT_EQ(get_root_attrib_vector(tree.get()), first->attribs);
    EXPECT_STREQ(get_attrib_name(tree.get(), 3), "area");
    // Index 35 lies past the template's 35 base entries and -1 before them; both give null.
    EXPECT_EQ(get_attrib_name(tree.get(), 35), nullptr);
    EXPECT_EQ(get_attrib_name(tree.get(), -1), nullptr);

    first->region_class = 2;
    grandson->region_class = 3;
    second->region_class = 4;
    // Only the given node and its descendants lose their class; the sibling keeps 4.
    declassify_tree(first);
    EXPECT_EQ(first->region_class, 0);
    EXPECT_EQ(grandson->region_class, 0);
    EXPECT_EQ(second->region_class, 4);
}

}  // namespace
