#pragma once

#include "model/TQAtomDescriptor.h"
#include "model/TQThermalEllipsoid.h"
#include "platform/TQCodingClass.h"

// One position of a crystal's asymmetric unit: an atom descriptor with the
// site multiplicity, the coordination number, the standard uncertainties of
// its fractional coordinates and its thermal ellipsoid. The crystal owns its
// sites; the atoms that copy a site point back at it weakly.
class TQSite : public TQAtomDescriptor
{
public:
    TQ_CODING_CLASS(TQSite)

    TQSite() = default;

    // Descriptor defaults, one occupant Si 1.0, the label "Label" (no
    // element-table look-up).
    void init() override;
    void initWithX_y_z_label_occupants_multiplicity(double x, double y, double z, const QString &label,
                                                    TQOccupantListRef occupants, qint64 multiplicity);
    void initWithSite(const TQSite *site);
    // The site between two sites, B taken at its periodic image nearest A.
    bool initWithSiteA_siteB_fractionA(const TQSite *a, const TQSite *b, double fractionA);
    // The merged site; the later sites are first moved in place to the
    // periodic images nearest the first.
    bool initWithArrayOfSites(const std::vector<std::shared_ptr<TQSite>> &sites);
    void initWithLabel_occupancy_coordinates_atomID(const QString &label, double occupancy, VectorRec coordinates,
                                                    qint64 atomID);

    static std::shared_ptr<TQSite> create();
    static std::shared_ptr<TQSite> createWithSite(const TQSite *site);
    static std::shared_ptr<TQSite> createWithSiteA_siteB_fractionA(const TQSite *a, const TQSite *b, double fractionA);
    static std::shared_ptr<TQSite> createWithArrayOfSites(const std::vector<std::shared_ptr<TQSite>> &sites);
    static std::shared_ptr<TQSite> createWithLabel_occupancy_coordinates_atomID(const QString &label, double occupancy,
                                                                                VectorRec coordinates, qint64 atomID);

    std::shared_ptr<TQAtomDescriptor> copyWithZone() const override;

    // The shortest distance between the two sites over neighbouring cells,
    // through the matrix that turns cell fractions into angstroms.
    double distanceToSite_withOrientationMatrix(const TQSite *other, MatrixRec matrix) const;
    // Assigning an empty value by key: "label" becomes "Site", "occupants" no
    // list, "numInCell" 0, "thermalEllipsoid" none; any other key is a broken
    // contract.
    void setNilValueForKey(const QString &key);
    QString description() const;

    qint64 numInCell() const { return m_numInCell.load(); }
    void setNumInCell(qint64 count) { m_numInCell.store(count); }
    qint64 coordNum() const { return m_coordNum.load(); }
    void setCoordNum(qint64 count) { m_coordNum.store(count); }
    std::shared_ptr<TQThermalEllipsoid> thermalEllipsoid() const { return m_thermalEllipsoid.load(); }
    void setThermalEllipsoid(std::shared_ptr<TQThermalEllipsoid> ellipsoid) { m_thermalEllipsoid.store(std::move(ellipsoid)); }
    VectorRec sigmaFrac() const { return m_sigmaFrac.load(); }
    void setSigmaFrac(VectorRec sigma) { m_sigmaFrac.store(sigma); }

    static bool supportsSecureCoding() { return true; }
    // The classes a site's archive holds (the site, its occupants and every
    // kind of ellipsoid), for the decoders of the objects that own sites.
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    void clearSiteFields();

    TQAtomicProperty<qint64> m_numInCell;
    TQAtomicProperty<qint64> m_coordNum;
    TQAtomicProperty<std::shared_ptr<TQThermalEllipsoid>> m_thermalEllipsoid;
    TQAtomicProperty<VectorRec> m_sigmaFrac;
};
