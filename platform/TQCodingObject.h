#pragma once

#include <QString>

#include <memory>

class TQKeyedArchiver;
class TQKeyedUnarchiver;

// Base of every object that goes into a keyed archive. The default constructor
// is the root initialiser: decoding makes the object with it (no factory
// defaults), registers it, then lets initWithCoder fill it, so references that
// lead back to the object while it decodes resolve to it.
class TQCodingObject
{
public:
    virtual ~TQCodingObject() = default;

    virtual QString codingClassName() const = 0;
    virtual void encodeWithCoder(TQKeyedArchiver &coder) const = 0;
    virtual void initWithCoder(TQKeyedUnarchiver &coder) = 0;
    // Lets go of the objects this one holds strongly that came from the same
    // archive (a folder's children). The unarchiver calls it on every object
    // of a decode that is refused, so objects that hold each other in a loop
    // are freed with it. Classes without such references keep this default.
    virtual void releaseDecodedReferences() {}
};

// Declares the archive class name of a coding class; place it in a public
// section: TQ_CODING_CLASS(TQAtom)
#define TQ_CODING_CLASS(ClassName)                                                          \
    static QString staticCodingClassName() { return QStringLiteral(#ClassName); }           \
    QString codingClassName() const override { return staticCodingClassName(); }
