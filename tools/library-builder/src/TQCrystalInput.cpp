/*
 * Turns a parsed CIF data block into a filled TQCrystalInput, or throws at the first item it
 * cannot use. readFile and readText differ in how gemmi gets the text, then both go through
 * inputFromDocument, which collects the texts and numbers, resolves the space group from them and
 * finally reads the loops. Sites must be read before distances, because each distance is tested
 * against the labels already in the input. The helpers for required items share one lookup, so
 * unknown values and alternative tags are treated alike throughout.
 */
#include "TQCrystalInput.h"

#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/smcif.hpp>

#include <cctype>
#include <stdexcept>

namespace {

// Returns the exception instead of throwing it, so the throw stays visible at the call and the
// compiler sees that the path ends there.
std::runtime_error missing(const std::string &item)
{
    return std::runtime_error("missing or empty " + item);
}

// The order of the tags is their priority. A tag whose value is "?" or "." counts as absent, so a
// later alias can still supply the value. The returned pointer refers to text inside the block and
// still carries the CIF quotes; callers pass it through as_string or as_number.
const std::string *firstValue(gemmi::cif::Block &block, std::initializer_list<const char *> tags)
{
    for (const char *tag : tags)
        if (const std::string *value = block.find_value(tag); value && !gemmi::cif::is_null(*value))
            return value;
    return nullptr;
}

std::string requiredString(gemmi::cif::Block &block, std::initializer_list<const char *> tags)
{
    const std::string *value = firstValue(block, tags);
    // The second test catches a quoted empty string, which is not a CIF null but is empty once
    // as_string removes the quotes. The error names the first tag of the list even when aliases
    // were tried too.
    if (!value || gemmi::cif::as_string(*value).empty())
        throw missing(*tags.begin());
    return gemmi::cif::as_string(*value);
}

double requiredNumber(gemmi::cif::Block &block, std::initializer_list<const char *> tags)
{
    const std::string *value = firstValue(block, tags);
    // A missing value becomes NaN, as does text that is no number, so one comparison below handles
    // both. An uncertainty in brackets is dropped: "5.431(2)" reads as 5.431.
    const double number = value ? gemmi::cif::as_number(*value) : NAN;
    // Written as a negated comparison because NaN > 0.0 is false: NaN, zero and negative values
    // are all rejected. With number <= 0.0 a NaN would pass.
    if (!(number > 0.0))
        throw missing(*tags.begin());
    return number;
}

// Builds for example "Author, A.; Author, B. (1990). Some Journal 12, 34-56." Authors, year,
// journal and volume are required; the pages are not.
std::string referenceOf(gemmi::cif::Block &block)
{
    std::string authors;
    for (const std::string &author : block.find_values("_publ_author_name")) {
        if (!authors.empty())
            authors += "; ";
        authors += gemmi::cif::as_string(author);
    }
    if (authors.empty())
        throw missing("_publ_author_name");
    std::string reference = authors + " (" + requiredString(block, {"_journal_year"}) + "). " +
                            requiredString(block, {"_journal_name_full"}) + " " +
                            requiredString(block, {"_journal_volume"});
    // The last page is looked up only when a first page exists. Without a first page the reference
    // ends after the volume.
    if (const std::string *first = firstValue(block, {"_journal_page_first"})) {
        reference += ", " + gemmi::cif::as_string(*first);
        if (const std::string *last = firstValue(block, {"_journal_page_last"}))
            reference += "-" + gemmi::cif::as_string(*last);
    }
    return reference + ".";
}

// Resolves the setting: an unknown symbol, a number that disagrees with it, or
// a symbol with several settings in the tables and no code choosing one is an
// error, so no input is expanded with operators it did not mean.
const gemmi::SpaceGroup *spaceGroupOf(const std::string &symbol, int number, std::string code)
{
    // The extension is compared as an upper-case letter in gemmi's tables, so "h" has to become
    // "H" before "R -3 c" turns into "R -3 c:H". Digits are unchanged.
    for (char &c : code)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string name = code.empty() ? symbol : symbol + ":" + code;
    const gemmi::SpaceGroup *group = gemmi::find_spacegroup_by_name(name);
    if (!group)
        throw std::runtime_error("unknown space group '" + name + "'");
    // The number is a cross-check on the symbol and does not choose the group. A mistyped symbol
    // that happens to name another group is caught here.
    if (group->number != number)
        throw std::runtime_error("space group '" + symbol + "' is number " +
                                 std::to_string(group->number) + ", not " + std::to_string(number));
    // The tables hold one entry per setting, and a lookup without a code returns just one of them.
    // "F d -3 m" has two entries, for origin choices 1 and 2, so it is refused without a code,
    // while code "2" looks up "F d -3 m:2" and skips this count. A result of 1 is the found group
    // itself.
    if (code.empty()) {
        int settings = 0;
        for (const gemmi::SpaceGroup &candidate : gemmi::spacegroup_tables::main)
            if (candidate.number == group->number && std::string(candidate.hm) == group->hm)
                ++settings;
        if (settings > 1)
            throw std::runtime_error("space group '" + symbol +
                                     "' has several settings: _space_group_IT_coordinate_system_code must choose one");
    }
    return group;
}

// Works in two passes: gemmi's small structure supplies coordinates, occupancy and displacements,
// then the same loop is read again for the multiplicity and the Wyckoff symbol.
void readSites(gemmi::cif::Block &block, TQCrystalInput &input)
{
    const gemmi::SmallStructure small = gemmi::make_small_structure_from_block(block);
    if (small.sites.empty())
        throw missing("_atom_site_ loop");
    // The "?" prefix makes a column optional, so a loop without multiplicities still yields its
    // rows. The stated multiplicity then stays 0, which the later check reports.
    gemmi::cif::Table extra = block.find("_atom_site_", {"label", "?symmetry_multiplicity", "?Wyckoff_symbol"});
    for (const gemmi::SmallStructure::Site &smallSite : small.sites) {
        TQCrystalInputSite site;
        site.label = smallSite.label;
        site.element = smallSite.element.name();
        if (smallSite.element == gemmi::El::X)
            throw std::runtime_error("site " + site.label + " has no known element");
        site.fract = smallSite.fract;
        site.occupancy = smallSite.occ;
        site.uIso = smallSite.u_iso;
        site.uAniso = smallSite.aniso;
        // An all-zero tensor counts as not given, and the tensor checks then pass over the site.
        site.hasAniso = smallSite.aniso.nonzero();
        input.sites.push_back(site);
    }
    // Rows and sites are paired by position, not by label, so both passes must keep the order of
    // the loop. at() throws if there are more rows than sites.
    size_t row = 0;
    for (auto values : extra) {
        TQCrystalInputSite &site = input.sites.at(row++);
        if (values.has2(1))
            site.statedMultiplicity = gemmi::cif::as_int(values[1]);
        if (values.has2(2))
            site.wyckoff = gemmi::cif::as_string(values[2]);
    }
}

void readDistances(gemmi::cif::Block &block, TQCrystalInput &input)
{
    for (auto values : block.find("_geom_bond_", {"atom_site_label_1", "atom_site_label_2", "distance"})) {
        TQCrystalInputDistance distance{gemmi::cif::as_string(values[0]), gemmi::cif::as_string(values[1]),
                                        gemmi::cif::as_number(values[2])};
        // Rejecting unknown labels here lets TQCrystalInputCheck use the site indices of a
        // distance without testing for -1. It needs input.sites to be filled already.
        if (input.siteIndexWithLabel(distance.label1) < 0 || input.siteIndexWithLabel(distance.label2) < 0)
            throw std::runtime_error("distance between unknown sites " + distance.label1 + " and " + distance.label2);
        input.distances.push_back(distance);
    }
}

TQCrystalInput inputFromDocument(gemmi::cif::Document &document)
{
    // A second block is refused, since nothing here would tell which one is meant.
    if (document.blocks.size() != 1)
        throw std::runtime_error("expected exactly one data block");
    gemmi::cif::Block &block = document.blocks.front();
    TQCrystalInput input;
    const std::string *name = firstValue(block, {"_chemical_name_mineral", "_chemical_name_common"});
    if (!name)
        throw missing("_chemical_name_common");
    input.name = gemmi::cif::as_string(*name);
    input.reference = referenceOf(block);
    input.formulaSum = requiredString(block, {"_chemical_formula_sum"});
    input.formulaUnitsZ = requiredNumber(block, {"_cell_formula_units_Z"});
    const double a = requiredNumber(block, {"_cell_length_a"});
    const double b = requiredNumber(block, {"_cell_length_b"});
    const double c = requiredNumber(block, {"_cell_length_c"});
    const double alpha = requiredNumber(block, {"_cell_angle_alpha"});
    const double beta = requiredNumber(block, {"_cell_angle_beta"});
    const double gamma = requiredNumber(block, {"_cell_angle_gamma"});
    // Setting the cell also derives its volume and reciprocal lengths, which the checks use. The
    // published volume is kept apart in statedVolume for comparison.
    input.cell.set(a, b, c, alpha, beta, gamma);
    input.spaceGroupSymbol = requiredString(block, {"_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M"});
    input.spaceGroupNumber = static_cast<int>(requiredNumber(block, {"_space_group_IT_number", "_symmetry_Int_Tables_number"}));
    if (const std::string *code = firstValue(block, {"_space_group_IT_coordinate_system_code"}))
        input.coordinateSystemCode = gemmi::cif::as_string(*code);
    input.spaceGroup = spaceGroupOf(input.spaceGroupSymbol, input.spaceGroupNumber, input.coordinateSystemCode);
    input.statedVolume = requiredNumber(block, {"_cell_volume"});
    input.statedDensity = requiredNumber(block, {"_exptl_crystal_density_diffrn"});
    readSites(block, input);
    readDistances(block, input);
    return input;
}

} // namespace

TQCrystalInput TQCrystalInput::readFile(const std::string &path)
{
    gemmi::cif::Document document = gemmi::cif::read_file(path);
    return inputFromDocument(document);
}

TQCrystalInput TQCrystalInput::readText(const std::string &text, const std::string &sourceName)
{
    gemmi::cif::Document document = gemmi::cif::read_string(text);
    document.source = sourceName;
    return inputFromDocument(document);
}

// Without a resolved space group the list is empty rather than holding the identity. For F d -3 m
// it has 48 x 4 = 192 entries, because the four F centring translations are multiplied out.
std::vector<gemmi::Op> TQCrystalInput::allOperations() const
{
    std::vector<gemmi::Op> operations;
    if (!spaceGroup)
        return operations;
    const gemmi::GroupOps groupOps = spaceGroup->operations();
    for (gemmi::Op op : groupOps)
        operations.push_back(op);
    return operations;
}

// Compares labels exactly, including case. With duplicate labels the first site wins, and -1 means
// that no site matches.
int TQCrystalInput::siteIndexWithLabel(const std::string &label) const
{
    for (size_t i = 0; i < sites.size(); ++i)
        if (sites[i].label == label)
            return static_cast<int>(i);
    return -1;
}
