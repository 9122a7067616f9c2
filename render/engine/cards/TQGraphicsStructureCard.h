#pragma once

#include <cstdint>
#include <memory>

class TQStructure;

// The settings of a structure whose change makes the engine drop everything
// it keeps for the structure: kind, cell, visibility, model type and the
// ellipsoid size settings. The accessors carry the structure's own names.
class TQGraphicsStructureCard
{
public:
    TQGraphicsStructureCard() = default;

    // The cell parameters stay zero for a molecule.
    void initWithStructure(const TQStructure &structure);
    static std::shared_ptr<TQGraphicsStructureCard> createWithStructure(const TQStructure &structure);

    // Kind, cell parameters, model type, visibility, ellipsoid probability and
    // sphere radius; a molecule's zero cell always agrees.
    bool isEqual(const TQGraphicsStructureCard &other) const;

    bool isMolecule() const { return m_isMolecule; }
    void setIsMolecule(bool isMolecule) { m_isMolecule = isMolecule; }
    double a() const { return m_a; }
    void setA(double a) { m_a = a; }
    double b() const { return m_b; }
    void setB(double b) { m_b = b; }
    double c() const { return m_c; }
    void setC(double c) { m_c = c; }
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha) { m_alpha = alpha; }
    double beta() const { return m_beta; }
    void setBeta(double beta) { m_beta = beta; }
    double gamma() const { return m_gamma; }
    void setGamma(double gamma) { m_gamma = gamma; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int32_t modelType() const { return m_modelType; }
    void setModelType(int32_t modelType) { m_modelType = modelType; }
    double ellipsoidProbability() const { return m_ellipsoidProbability; }
    void setEllipsoidProbability(double probability) { m_ellipsoidProbability = probability; }
    double ellipsoidSphereRadius() const { return m_ellipsoidSphereRadius; }
    void setEllipsoidSphereRadius(double radius) { m_ellipsoidSphereRadius = radius; }

private:
    bool m_isMolecule = false;
    double m_a = 0.0;
    double m_b = 0.0;
    double m_c = 0.0;
    double m_alpha = 0.0;
    double m_beta = 0.0;
    double m_gamma = 0.0;
    bool m_visible = false;
    int32_t m_modelType = 0;
    double m_ellipsoidProbability = 0.0;
    double m_ellipsoidSphereRadius = 0.0;
};
