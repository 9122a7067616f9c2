#pragma once

#include "structure/TQStructure.h"

// The non-periodic kind of structure. Its atoms hold Cartesian coordinates in
// angstroms in their fractional-coordinate field, so oriMat maps them straight
// into the view; the molecule's standard orientation is the identity.
class TQMolecule : public TQStructure
{
public:
    TQ_CODING_CLASS(TQMolecule)

    TQMolecule() = default;

    static std::shared_ptr<TQMolecule> create();
    // The structure's copy, as a molecule.
    void initWithMolecule(const TQMolecule *source) { initWithStructure(source); }
    static std::shared_ptr<TQMolecule> createWithMolecule(const TQMolecule *source);

    bool isMolecule() const override { return true; }
    int ranking() const override { return 2; }
    QImage iconImage() const override;
    // The current orientation: oriMat times the identity.
    MatrixRec standardRotationMatrix() const override;
    // The extent of the atoms' spheres (element radius) along the view axes;
    // (0, 0, 0) without atoms.
    VectorRec dimensions() const;
    // Shows or hides the label of every bond; no redraw is asked for.
    void showBondLabels(bool show);

    // The molecular summary as tagged text: formula, the formula of what is
    // shown when only some atoms are, atom count and mass.
    QString molecularSummaryTaggedText() const;
    void updateInfoOverviewWithColor(const QColor &color) override;
    QString description() const override;

    static bool supportsSecureCoding() { return true; }
    static TQCodingClassList codingClasses();

protected:
    std::shared_ptr<TQStructure> newEmptyStructure() const override;
};
