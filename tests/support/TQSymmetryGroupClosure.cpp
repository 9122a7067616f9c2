/*
 * Builds a space group by repeated multiplication: text triplets become operators, each operator
 * already found is multiplied by each generator, and products not yet present join the list being
 * walked. Two operators count as equal when their rotation parts match and their translations
 * differ by whole cells, which keeps the closure finite for groups with centring or screw
 * translations. The functions at the end supply short generator lists as input.
 */
#include "tests/support/TQSymmetryGroupClosure.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr std::size_t kLargestSpaceGroupOrder = 192;

// Translations equal modulo whole cells, within rounding of thirds and sixths.
bool sameOperation(const TQSymmetryOperator &first, const TQSymmetryOperator &second)
{
    if (!intMatricesEqual(first.rot(), second.rot()))
        return false;
    const VectorRec difference = vectorSubtract(first.trans(), second.trans());
    // Each component need only be close to a whole number: 2/3 against -1/3 differs by 1, which
    // rounds to 1 and leaves about 0, so the two count as equal.
    return std::all_of(std::begin(difference.xyz), std::end(difference.xyz), [](double component) {
        return std::fabs(component - std::round(component)) < 1e-6;
    });
}

bool containsOperation(const std::vector<std::shared_ptr<TQSymmetryOperator>> &group, const TQSymmetryOperator &operation)
{
    return std::any_of(group.begin(), group.end(),
                       [&](const std::shared_ptr<TQSymmetryOperator> &member) { return sameOperation(*member, operation); });
}

} // namespace

std::vector<std::shared_ptr<TQSymmetryOperator>> symmetryOperatorsClosingGenerators(const QStringList &generators)
{
    std::vector<std::shared_ptr<TQSymmetryOperator>> generatorOperators;
    for (const QString &text : generators)
        generatorOperators.push_back(TQSymmetryOperator::createWithString(text));

    std::vector<std::shared_ptr<TQSymmetryOperator>> group{TQSymmetryOperator::createWithString(QStringLiteral("x,y,z"))};
    // Every product of a known operator with a generator, until nothing new appears.
    for (std::size_t next = 0; next < group.size(); ++next) {
        // The list grows while it is walked, so operators are reached by index: push_back may move
        // the storage and would invalidate iterators.
        for (const std::shared_ptr<TQSymmetryOperator> &generator : generatorOperators) {
            std::shared_ptr<TQSymmetryOperator> product = group[next]->applyOperator(generator);
            product->tidyTranslations();
            product->setTrans(wrapVectorIntoCell(product->trans()));
            if (containsOperation(group, *product))
                continue;
            // Tested only for a new product, before it is added, so a group of exactly 192 passes
            // and a 193rd distinct operator throws.
            if (group.size() == kLargestSpaceGroupOrder)
                throw std::runtime_error("generators do not close into a space group");
            group.push_back(std::move(product));
        }
    }
    return group;
}

namespace TQSpaceGroupGenerators {

QStringList fm3m()
{
    return {QStringLiteral("x,y+1/2,z+1/2"), QStringLiteral("x+1/2,y,z+1/2"), QStringLiteral("-y,x,z"),
            QStringLiteral("z,x,y"), QStringLiteral("-x,-y,-z")};
}

QStringList p42mnm()
{
    return {QStringLiteral("-y+1/2,x+1/2,z+1/2"), QStringLiteral("-x+1/2,y+1/2,-z+1/2"), QStringLiteral("-x,-y,-z")};
}

QStringList fd3mOriginChoice1()
{
    return {QStringLiteral("x,y+1/2,z+1/2"), QStringLiteral("x+1/2,y,z+1/2"), QStringLiteral("-y+1/4,x+1/4,z+1/4"),
            QStringLiteral("z,x,y"), QStringLiteral("-x+1/4,-y+1/4,-z+1/4")};
}

QStringList p21c()
{
    return {QStringLiteral("-x,y+1/2,-z+1/2"), QStringLiteral("-x,-y,-z")};
}

} // namespace TQSpaceGroupGenerators
