/*
 * Assembles the Rules HOWTO text from six prose sections and four sample rule files, concatenated
 * in a fixed order. The samples are kept as separate strings and are also returned on their own.
 * Tests can therefore parse and evaluate exactly the text that is shown. Each prose block before a
 * sample ends with a blank line, and each block after one starts with a newline, so every sample
 * stands between blank lines.
 */
#include "gui/shell/detail/rules_help.h"

namespace {

// Declarations only, with no rule section. brightness sums the image's grey value over the
// region's area pixels in the FOR loop. The IF then divides by area only when area is positive.
const char attribute_sample[] =
    "DECLS:\n"
    " conv := (4 * area * 3.14176) / (pow((perimeter), 2.0));\n"
    " areafraction := area / sons;\n"
    " bbrelation := aaxis / paxis;\n"
    " brightness := 0;\n"
    " FOR i IN area\n"
    "   brightness := brightness + image(region(i));\n"
    " ROF;\n"
    " IF area > 0 THEN\n"
    "   brightness := brightness / area;\n"
    " FI;\n"
    " FDC := 5;\n"
    "#DECLS\n";

// Shows a top-down rule followed by a { } comment on the same line. It also shows a bottom-up rule
// that combines !, && nested inside || and parentheses. With no != available, "not less than 40"
// is written as a negated comparison.
const char logic_sample[] =
    "DECLS:\n"
    " conv := (4 * area * 3.14176) / (pow((perimeter), 2.0));\n"
    "#DECLS\n"
    "RULES:\n"
    "TD:\n"
    " area > 100 && area < 5000 && conv > 0.6 { round, mid-sized }\n"
    "BU:\n"
    " !(meangrey < 40) && (age >= 3 || conv > 0.8)\n"
    "#RULES\n";

// FDC := 7 matches the 7 after "FDs:", and 0.05 is the largest accepted distance. The vector 0 1 0
// 0 0 0 0 describes a pure circle. Section 5 says a square's corners put about 0.11 into the
// seventh value, which is already more than 0.05, so squares fail.
const char fourier_sample[] =
    "DECLS:\n"
    " FDC := 7;\n"
    "#DECLS\n"
    "RULES:\n"
    "TD:\n"
    " area > 50\n"
    "FDs: 7 0.05 0 1 0 0 0 0 0 #FDs\n"
    "#RULES\n";

// The threshold is 0.8. Under the rule stated in section 6, a region of area 2500 lies 500 outside
// [100, 2000], an interval of width 1900, and so adds about 0.26 for that entry. The other two
// entries add their own shares to the same sum.
const char interval_sample[] =
    "RULES:\n"
    "TD:\n"
    " area > 20\n"
    "NNIV: 0.8\n"
    " area(100, 2000, 1.0);\n"
    " meangrey(50, 255, 0.5);\n"
    " orientation(-1.5, 1.5, 1.0);\n"
    "#NNIV\n"
    "#RULES\n";

// The sections of a rule file and how they follow each other.
QString contents()
{
    // QStringLiteral builds each section's string at compile time, and every section here uses it.
    return QStringLiteral(
        "RULES HOWTO\n"
        "===========\n"
        "\n"
        "A rule file (\".rule\") holds any number of sections in any order:\n"
        "a declaration section, computed for every region, and a rule\n"
        "section that selects regions.\n"
        "\n"
        "  DECLS:  statements  #DECLS\n"
        "  RULES:  TD: rule  [BU: rule]  #RULES\n"
        "\n"
        "A rule may be followed by an interval part \"NNIV: ... #NNIV\" and\n"
        "then by a Fourier descriptor part \"FDs: ... #FDs\". \"BU:\" alone\n"
        "is allowed, \"BU:\" before \"TD:\" is not; an empty rule section and an\n"
        "empty rule are allowed. A later \"DECLS:\" section replaces an\n"
        "earlier one. Comments are \"{ ... }\" on one line.\n"
        "\n");
}

// Numbers, the attributes of a region and of the image, identifiers.
QString values_and_names()
{
    return QStringLiteral(
        "1. Values and names\n"
        "-------------------\n"
        "Numbers: digits with an optional point and decimals (7, 7., 7.25);\n"
        "no sign and no exponent. A minus sign is an operator, allowed alone\n"
        "only directly before a number (-2.5); write 0 - area, not -area.\n"
        "Attributes of the region: age ahead ambiguity area birth\n"
        "decompentropy greyentropy left meangrey perimeter right sons stddev\n"
        "volume maxwidth minwidth variance centroidX centroidY centroidXn\n"
        "centroidYn orientation paxisn aaxisn paxis aaxis minx maxx miny maxy\n"
        "meangreyn mingrey maxgrey border node.\n"
        "Of the image: width, height, scales.\n"
        "Identifiers: a lower-case letter, then lower-case letters, digits and\n"
        "'_'. A name is declared by its first occurrence and keeps its value\n"
        "from one region to the next. Upper case is for keywords only, and\n"
        "the language is case-sensitive.\n"
        "\n");
}

// Operators, functions and statements, up to the attribute rule's sample.
QString expressions_and_statements()
{
    // Ends with the lead-in line and a blank line because samples[0] is appended directly after
    // it.
    return QStringLiteral(
        "2. Expressions\n"
        "--------------\n"
        "  + - * / %     (* / % bind tighter; all left-associative;\n"
        "                 x / 0 is 0)\n"
        "  pow(x, y)  sqrt(x)  sin cos tan asin acos atan log (natural)\n"
        "  name[i]       element i of an array\n"
        "  region(i)     the position of the region's i-th pixel\n"
        "  image(p)      the grey value of the image at position p\n"
        "                (positions are row * width + column)\n"
        "  ( ... )\n"
        "\n"
        "3. Statements (each ends with ';', also the last one and those\n"
        "   inside IF and FOR; ';;' is an empty statement)\n"
        "--------------------------------------------------------------\n"
        "  name := expression;\n"
        "  name := ARRAY size;          an array of size zeros\n"
        "  name[i] := expression;\n"
        "  IF condition THEN statements [ELSE statements] FI;\n"
        "  FOR i IN count statements ROF;\n"
        "                               count is an attribute, a name or\n"
        "                               width/height/scales; the body runs\n"
        "                               with i = 0, 1, ... count - 1\n"
        "  FDC := n;                    n Fourier descriptor coefficients\n"
        "                               fdc_0 .. fdc_n-1 (and numfdc = n)\n"
        "\n"
        "Sample declaration section for the attribute (update) rule:\n"
        "\n");
}

// Top-down and bottom-up rules, up to their sample.
QString logic_rules()
{
    // Starts with a newline, which after a sample ending in "#DECLS\n" or "#RULES\n" leaves one
    // blank line; sections 5 and 6 begin the same way.
    return QStringLiteral(
        "\n"
        "4. Rules: first-order logic\n"
        "---------------------------\n"
        "A rule is a formula of comparisons (< > <= >= =; there is no ==\n"
        "and no !=), joined by ! (not, binds tightest), && (and) and || (or);\n"
        "two comparisons in a row without && or || are an error.\n"
        "The top-down rule (TD:) is tried from the root downwards: once a\n"
        "region is a hit, its descendants are no longer top-down candidates.\n"
        "They, and the hit itself, are then tested with the bottom-up rule\n"
        "(BU:) from the leaves upwards. Without BU: only top-down hits count.\n"
        "\n");
}

// Fourier descriptor blocks, up to their sample.
QString fourier_rules()
{
    return QStringLiteral(
        "\n"
        "5. Shape classification by Fourier descriptors\n"
        "----------------------------------------------\n"
        "Declare the number of coefficients with \"FDC := <value>;\" in the\n"
        "declarations. After a rule, \"FDs: n t v1 .. vn #FDs\" accepts a\n"
        "region only when the Euclidean distance of its normalised contour\n"
        "descriptor of n coefficients to v1 .. vn is at most t. n must be a\n"
        "whole number. The first two values are always 0 and 1: the position\n"
        "drops out, and every magnitude is taken relative to the contour's\n"
        "main circle (frequency -1 or 1, the stronger). The sample accepts\n"
        "round regions: a circle has no other frequency, while a square's\n"
        "corners give about 0.11 in the seventh value.\n"
        "The \"Coeffs\" button of a region's FD view prints its block in this\n"
        "form; put the largest distance to accept in place of <Threshold>.\n"
        "\n");
}

// Attribute intervals, up to their sample.
QString interval_rules()
{
    return QStringLiteral(
        "\n"
        "6. Nearest-neighbour classification by attribute intervals\n"
        "----------------------------------------------------------\n"
        "After a rule, \"NNIV: t\" and entries \"attribute(low, high, weight);\"\n"
        "(or a declared name instead of an attribute), closed by \"#NNIV\".\n"
        "A value inside its interval adds 0, one outside adds its distance\n"
        "to the interval divided by the interval's width; the region passes\n"
        "when the sum is at most t, and only then is the rule tested.\n"
        "\n");
}
}  // namespace

// The order is fixed: 0 attribute, 1 logic, 2 Fourier, 3 interval. vx_rules_help_text and the
// tests index into it.
QStringList vx_rules_help_samples()
{
    return {QString::fromLatin1(attribute_sample), QString::fromLatin1(logic_sample),
            QString::fromLatin1(fourier_sample), QString::fromLatin1(interval_sample)};
}

QString vx_rules_help_text()
{
    // Takes the samples from vx_rules_help_samples, so the embedded samples are exactly the ones
    // returned to callers.
    const QStringList samples = vx_rules_help_samples();
    // Each sample follows the section that introduces it: section 3 then the attribute sample, 4
    // then logic, 5 then Fourier, 6 then interval.
    return contents() + values_and_names() + expressions_and_statements() + samples[0] +
           logic_rules() + samples[1] + fourier_rules() + samples[2] + interval_rules() +
           samples[3];
}
