/*
 * Stands in for the source of preview pictures and draws nothing. The four overrides pack their
 * arguments into a TQPreviewRequestRecord and pass it to answer, which stores it and returns the
 * shared picture. A test hands the source to the code that asks for previews, then reads the
 * requests in the order they came.
 */
#pragma once

#include "model/TQPreviewImageSource.h"

#include <QColor>

#include <vector>

// One picture request as the source received it; what a request does not
// carry stays zero.
struct TQPreviewRequestRecord {
    enum class Kind { Atom, Ellipsoid, Bond, Polyhedron };
    Kind kind = Kind::Atom;
    // Points at the requester's own descriptor and does not keep it alive, so follow it only while
    // that descriptor exists. Ellipsoid and bond requests leave it null.
    const TQAtomDescriptor *atom = nullptr;
    int32_t style = 0;
    bool sphere = false;
    // The single colour of an ellipsoid, or the first of a bond's two.
    ColorRec color1{};
    ColorRec color2{};
    ReflectivityRec reflectivity{};
    QSizeF size{};
    bool useEllipsoid = false;
    int32_t frameStyle = 0;
};

// Keeps every request and answers each with the same small opaque picture,
// which no preview could mistake for the blank style picture.
class TQRecordingPreviewSource : public TQPreviewImageSource
{
public:
    // A new QImage of a given size holds uninitialised pixels, so it is filled at once. Its 3 by 5
    // pixels stay the same whatever size is requested.
    TQRecordingPreviewSource() : image(3, 5, QImage::Format_ARGB32) { image.fill(QColor(200, 30, 40)); }

    using Kind = TQPreviewRequestRecord::Kind;

    QImage imageForAtom_withReflectivity_size(const TQAtomDescriptor &atom, ReflectivityRec reflectivity,
                                              QSizeF size) override
    {
        // Designated initialisers must follow the order in which the record declares its fields;
        // moving a field there means reordering these lists.
        return answer({.kind = Kind::Atom, .atom = &atom, .reflectivity = reflectivity, .size = size});
    }

    QImage imageForEllipsoidWithStyle_sphere_color_reflectivity_size(int32_t style, bool sphere, ColorRec color,
                                                                     ReflectivityRec reflectivity,
                                                                     QSizeF size) override
    {
        // The one colour goes to color1, and color2 keeps its zero value.
        return answer({.kind = Kind::Ellipsoid, .style = style, .sphere = sphere, .color1 = color,
                       .reflectivity = reflectivity, .size = size});
    }

    QImage imageForBondWithStyle_color1_color2_reflectivity_size(int32_t style, ColorRec color1, ColorRec color2,
                                                                 ReflectivityRec reflectivity, QSizeF size) override
    {
        return answer({.kind = Kind::Bond, .style = style, .color1 = color1, .color2 = color2,
                       .reflectivity = reflectivity, .size = size});
    }

    QImage imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(const TQAtomDescriptor &atom,
                                                                                ReflectivityRec reflectivity,
                                                                                QSizeF size, bool useEllipsoid,
                                                                                int32_t frameStyle) override
    {
        // The record has no separate field for the polyhedron's colour; what the request says of
        // its look is in the descriptor, the reflectivity and the frame style.
        return answer({.kind = Kind::Polyhedron, .atom = &atom, .reflectivity = reflectivity, .size = size,
                       .useEllipsoid = useEllipsoid, .frameStyle = frameStyle});
    }

    std::vector<TQPreviewRequestRecord> requests;
    // Open to tests: a picture assigned here is what later requests receive.
    QImage image;

private:
    QImage answer(const TQPreviewRequestRecord &request)
    {
        requests.push_back(request);
        // QImage shares its pixels until one copy is changed, so returning it by value is cheap
        // and a caller that paints on its copy leaves this one as it was.
        return image;
    }
};
