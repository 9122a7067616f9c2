/*
 * Creates, copies, converts and archives lighting materials. The factories build an all-zero
 * object and run an initialiser on it; the initialisers from defaults, records and other materials
 * meet in initWithAmbient_diffuse_specular_focus(), while initWithCoder() calls the setters
 * itself. Each value is atomic by itself, but the four are not read or written as one step.
 */
#include "foundation/TQReflectivity.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

void TQReflectivity::init()
{
    initWithAmbient_diffuse_specular_focus(0.75, 0.75, 1.0, 10);
}

void TQReflectivity::initWithAmbient_diffuse_specular_focus(double ambient, double diffuse, double specular,
                                                             qint64 focus)
{
    setAmbient(ambient);
    setDiffuse(diffuse);
    setSpecular(specular);
    setFocus(focus);
}

void TQReflectivity::initWithReflectivityRec(ReflectivityRec material)
{
    initWithAmbient_diffuse_specular_focus(material.ambient, material.diffuse, material.specular, material.focus);
}

void TQReflectivity::initWithReflectivity(const TQReflectivity &other)
{
    initWithAmbient_diffuse_specular_focus(other.ambient(), other.diffuse(), other.specular(), other.focus());
}

std::shared_ptr<TQReflectivity> TQReflectivity::create()
{
    // make_shared alone would give the all-zero material; the init() call is what brings in the
    // defaults.
    auto material = std::make_shared<TQReflectivity>();
    material->init();
    return material;
}

std::shared_ptr<TQReflectivity> TQReflectivity::createWithAmbient_diffuse_specular_focus(double ambient,
                                                                                          double diffuse,
                                                                                          double specular,
                                                                                          qint64 focus)
{
    auto material = std::make_shared<TQReflectivity>();
    material->initWithAmbient_diffuse_specular_focus(ambient, diffuse, specular, focus);
    return material;
}

std::shared_ptr<TQReflectivity> TQReflectivity::createWithReflectivityRec(ReflectivityRec material)
{
    auto object = std::make_shared<TQReflectivity>();
    object->initWithReflectivityRec(material);
    return object;
}

std::shared_ptr<TQReflectivity> TQReflectivity::copy() const
{
    // The copy shares no state with its source, so changing either one later leaves the other as
    // it was.
    auto material = std::make_shared<TQReflectivity>();
    material->initWithReflectivity(*this);
    return material;
}

ReflectivityRec TQReflectivity::reflectivityRec() const
{
    // The focus must fit 32 bits to survive this: the cast keeps the low 32 bits, so 4294967306
    // would become 10.
    return reflectivityRecMake(ambient(), diffuse(), specular(), std::int32_t(focus()));
}

ReflectivityRec TQReflectivity::reflectivityRecOf(const TQReflectivity *material)
{
    // The null test lets callers pass the pointer of an optional material without checking it
    // first.
    return material != nullptr ? material->reflectivityRec() : ReflectivityRec();
}

void TQReflectivity::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // The four keys are the archive format and must stay the same as those in initWithCoder().
    coder.encodeDouble(ambient(), QStringLiteral("ambient"));
    coder.encodeDouble(diffuse(), QStringLiteral("diffuse"));
    coder.encodeDouble(specular(), QStringLiteral("specular"));
    // The focus is archived with its full 64 bits, so an archive keeps values that
    // reflectivityRec() would narrow.
    coder.encodeInt64(focus(), QStringLiteral("focus"));
}

void TQReflectivity::initWithCoder(TQKeyedUnarchiver &coder)
{
    // The defaults of init() play no part here: each value is whatever the decoder answers for its
    // key.
    setAmbient(coder.decodeDoubleForKey(QStringLiteral("ambient")));
    setDiffuse(coder.decodeDoubleForKey(QStringLiteral("diffuse")));
    setSpecular(coder.decodeDoubleForKey(QStringLiteral("specular")));
    setFocus(coder.decodeInt64ForKey(QStringLiteral("focus")));
}
