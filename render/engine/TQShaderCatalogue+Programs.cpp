// The programs of the catalogue and the stage files each is built from, for
// the 3.2 and the 4.1 drawing path. Drawing code names these programs only by
// their catalogue names.
#include "render/engine/TQShaderCatalogue.h"

#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQProgramForms.h"
#include "render/engine/TQTransformFeedbackVaryings.h"

#include <span>

namespace {

// Stage names of one composite entry; null for a stage the program lacks.
struct CompositeEntry {
    // Also the base from which TQProgramForms derives the names of a strip program's further
    // forms.
    const char *name;
    // compileComposite does not read this field; its caller passes the vertex stage as a separate
    // argument. Entries built on the spot from a ProfileEntry or a pie chart name therefore leave
    // it null.
    const char *vertex;
    const char *tessControl;
    const char *tessEval;
    const char *geometry;
    const char *fragment;
};

// A 3.2 stage set (vertex / geometry / fragment) and the 4.1 one (vertex /
// tessellation control / tessellation evaluation / geometry / fragment) of
// one entry; a null 4.1 vertex stage means the entry's own stage files.
struct ProfileEntry {
    // Doubles as the stage file name on the 4.1 path when vertex410 is null, so renaming such an
    // entry means renaming its files too.
    const char *name;
    const char *vertex320;
    // Null where the 3.2 program goes from the vertex stage straight to the fragment stage, as the
    // bond cylinders do.
    const char *geometry320;
    const char *fragment320;
    // The switch for the whole 4.1 half: when it is null, the four fields after it are not read.
    const char *vertex410;
    // The tables here fill either the tessellation pair or the 4.1 geometry stage of a row, not
    // both.
    const char *tessControl410;
    const char *tessEval410;
    const char *geometry410;
    const char *fragment410;
};

// Entries built from every stage file present for their own name.
constexpr const char *kOwnFileEntries[] = {
    "aaShader",
    "atomShader",
    "axesShader",
    "axisLabelShader",
    "bondLabelShader",
    "tqrendererShader",
    "discShader",
    "gridLineShader",
    "gridWallShader",
    "latticePlaneShader",
    "latticePlaneSliceShader",
    "polyPreviewOutlineShader",
    "polyOutlineShader2",
    "textureToScreenShader",
    "transparencyCompositeShader",
    "unitCellFrameShader",
    "unitCellFaceShader",
    "unitCellLabelShader",
    "pointCloudShader",
    "bondOutlinePreviewShader",
    "surfaceShader",
};

// One stage set serves both drawing paths, so no row may name a tessellation stage: the 3.2 path
// has none. The table exists for programs that borrow stages. isosurfaceGradientShader, for
// example, takes its vertex and geometry stages from isosurfaceShader and adds a fragment stage
// under its own name.
constexpr CompositeEntry kCompositeEntries[] = {
    {"gridLinePerspectiveShader", "gridLinePerspectiveShader", nullptr, nullptr, nullptr, "gridLineShader"},
    {"transparencyCompositeArrayShader", "transparencyCompositeShader", nullptr, nullptr, nullptr,
     "transparencyCompositeArrayShader"},
    {"transparencyCompositeOpaqueShader", "transparencyCompositeShader", nullptr, nullptr, nullptr,
     "transparencyCompositeOpaqueShader"},
    {"transparencyCompositeBackgroundShader", "transparencyCompositeShader", nullptr, nullptr, nullptr,
     "transparencyCompositeBackgroundShader"},
    {"isosurfaceConstantColorShader", "isosurfaceShader", nullptr, nullptr, "isosurfaceShader",
     "isosurfaceConstantColorShader"},
    {"isosurfaceGradientShader", "isosurfaceShader", nullptr, nullptr, "isosurfaceShader",
     "isosurfaceGradientShader"},
    {"isolineShader", "isolineShader", nullptr, nullptr, "isolineShader", "isolineShader"},
    {"pointCloudGradientShader", "pointCloudShader", nullptr, nullptr, "pointCloudSpriteShader",
     "pointCloudGradientShader"},
    {"pointCloudSizeShader", "pointCloudShader", nullptr, nullptr, "pointCloudSpriteShader", "pointCloudSizeShader"},
    {"latticePlaneOutlineShader", "latticePlaneOutlineShader", nullptr, nullptr, "latticePlaneOutlineShader",
     "latticePlaneOutlineShader"},
    {"backgroundShader", "backgroundShader", nullptr, nullptr, nullptr, "backgroundShader"},
};

// Sphere-style programs: the fragment stage is the entry's own name.
constexpr const char *kSphereStyleEntries[] = {
    "atomRenderedBeachballShader",
    "atomRenderedTwoToneShader",
    "atomRenderedShader",
    "atomRenderedTranslucentShader",
    "atomTwoToneShader",
    "atomFilledBeachballShader",
    "atomPlainWhiteShader",
    "atomPlainBlackShader",
    "atomHollowShader",
    "atomHollowEquatorialShader",
    "atomHollowDashedShader",
    "atomHollowStripedShader",
    "atomHollowHatchedShader",
    "atomFilledShader",
    "atomFilledEquatorialShader",
    "atomFilledInsetShader",
    "atomRandomFillShader",
    "atomFilledSmileyShader",
    "atomFilledFrownyShader",
    "atomFilledVacancyShader",
    "atomHollowVacancyShader",
    "atomHollowDashedVacancyShader",
    "atomFilledFuzzyShader",
    "atomRenderedFuzzyShader",
};

// Like the sphere styles, these name their own fragment stage, but they are built with the
// atomMultiColoredShader vertex and geometry stages and get a single program each instead of four
// forms.
constexpr const char *kPieChartEntries[] = {
    "atomRenderedPieChartShader",
    "atomFilledPieChartShader",
};

// The 3.2 path needs its own vertex stage here. The null 4.1 half sends that path to the files
// named atomLabelShader.
constexpr ProfileEntry kLabelEntry = {"atomLabelShader", "atomLabelShader320", "atomLabelShader", "atomLabelShader",
                                      nullptr, nullptr, nullptr, nullptr, nullptr};
// The 320 sits in the middle of this vertex stage's name, not at its end, which is one reason the
// tables spell stage names out and do not build them from a suffix.
constexpr ProfileEntry kVectorEntry = {"atomVectorShader", "atomVector320Shader", "atomVectorShader",
                                       "atomVectorShader", nullptr, nullptr, nullptr, nullptr, nullptr};

// The fragment stage sets the look, and the stages before it set the shape and the records read.
// bondRenderedSingleDualShader is bondShader320Dual with bondRenderedShader on the 3.2 path; on
// the 4.1 path it is bondSingleShader for vertex and control, bondSingleDualShader for evaluation,
// and the same fragment stage. The single and multi plain rows differ on the 4.1 path alone: for
// 3.2 both name bondShader320. A change to a shared stage therefore reaches several rows.
constexpr ProfileEntry kBondEntries[] = {
    {"bondRenderedSinglePlainShader", "bondShader320", nullptr, "bondRenderedShader", "bondSingleShader",
     "bondSingleShader", "bondSinglePlainShader", nullptr, "bondRenderedShader"},
    {"bondRenderedSingleDualShader", "bondShader320Dual", nullptr, "bondRenderedShader", "bondSingleShader",
     "bondSingleShader", "bondSingleDualShader", nullptr, "bondRenderedShader"},
    {"bondRenderedSingleMultiShader", "bondShader320Multi", nullptr, "bondRenderedShader", "bondSingleShader",
     "bondSingleShader", "bondSingleMultiShader", nullptr, "bondRenderedShader"},
    {"bondRenderedMultiPlainShader", "bondShader320", nullptr, "bondRenderedShader", "bondMultiShader",
     "bondMultiShader", "bondMultiPlainShader", nullptr, "bondRenderedShader"},
    {"bondCylinderSinglePlainShader", "bondShader320", nullptr, "bondCylinderShader", "bondSingleShader",
     "bondSingleShader", "bondSinglePlainShader", nullptr, "bondCylinderShader"},
    {"bondCylinderSingleDualShader", "bondShader320Dual", nullptr, "bondCylinderShader", "bondSingleShader",
     "bondSingleShader", "bondSingleDualShader", nullptr, "bondCylinderShader"},
    {"bondCylinderSingleMultiShader", "bondShader320Multi", nullptr, "bondCylinderShader", "bondSingleShader",
     "bondSingleShader", "bondSingleMultiShader", nullptr, "bondCylinderShader"},
    {"bondCylinderMultiPlainShader", "bondShader320", nullptr, "bondCylinderShader", "bondMultiShader",
     "bondMultiShader", "bondMultiPlainShader", nullptr, "bondCylinderShader"},
    {"wireSolidShader", "wireShader320", "wireShader", "wireSolidShader", "wireShader", nullptr, nullptr,
     "wireShader", "wireSolidShader"},
    {"wireDashedShader", "wireShader320", "wireShader", "wireDashedShader", "wireShader", nullptr, nullptr,
     "wireShader", "wireDashedShader"},
    {"wireDottedShader", "wireShader320", "wireShader", "wireDottedShader", "wireShader", nullptr, nullptr,
     "wireShader", "wireDottedShader"},
    {"wireTwoToneShader", "wireShader320", "wireShader", "wireTwoToneShader", "wireShader", nullptr, nullptr,
     "wireShader", "wireTwoToneShader"},
    {"wireBandedShader", "wireShader320", "wireShader", "wireBandedShader", "wireShader", nullptr, nullptr,
     "wireShader", "wireBandedShader"},
    {"bondOutlineShader", "bondOutlineShader320", "bondOutlineShader", "bondOutlineShader", "bondOutlineShader",
     nullptr, nullptr, "bondOutlineShader", "bondOutlineShader"},
    {"bondRingShader", "bondRingShader320", "bondRingShader", "bondRingShader", "bondRingShader", nullptr, nullptr,
     "bondRingShader", "bondRingShader"},
    {"bondRenderedSphereShader", "dottedBondShader320", "dottedBondShader", "atomRenderedShader", "dottedBondShader",
     nullptr, nullptr, "dottedBondShader", "atomRenderedShader"},
    {"bondSphereShader", "dottedBondShader320", "dottedBondShader", "atomFilledShader", "dottedBondShader", nullptr,
     nullptr, "dottedBondShader", "atomFilledShader"},
    {"elbowRenderedShader", "atomShader320", "elbowJointShader", "atomRenderedShader", "atomShader", nullptr,
     nullptr, "elbowJointShader", "atomRenderedShader"},
    {"elbowFilledShader", "atomShader320", "elbowJointShader", "atomFilledShader", "atomShader", nullptr, nullptr,
     "elbowJointShader", "atomFilledShader"},
};

// Bonds too thin on the screen for their facets to show, on the 4.1 path: the
// view-facing strip needs no tessellation, so it is drawn by the records-as-built
// vertex stages of the 3.2 path (the 3.2 path draws it with its own programs).
constexpr CompositeEntry kBondStripEntries[] = {
    {"bondRenderedSinglePlainStripShader", "bondShader320", nullptr, nullptr, nullptr, "bondRenderedShader"},
    {"bondRenderedSingleDualStripShader", "bondShader320Dual", nullptr, nullptr, nullptr, "bondRenderedShader"},
    {"bondRenderedSingleMultiStripShader", "bondShader320Multi", nullptr, nullptr, nullptr, "bondRenderedShader"},
    {"bondRenderedMultiPlainStripShader", "bondShader320", nullptr, nullptr, nullptr, "bondRenderedShader"},
    {"bondCylinderSinglePlainStripShader", "bondShader320", nullptr, nullptr, nullptr, "bondCylinderShader"},
    {"bondCylinderSingleDualStripShader", "bondShader320Dual", nullptr, nullptr, nullptr, "bondCylinderShader"},
    {"bondCylinderSingleMultiStripShader", "bondShader320Multi", nullptr, nullptr, nullptr, "bondCylinderShader"},
    {"bondCylinderMultiPlainStripShader", "bondShader320", nullptr, nullptr, nullptr, "bondCylinderShader"},
};

// Ellipsoids. "ellipsoidShader" (the render-command ellipsoids, drawn in the
// rendered look) takes its tessellation stages only on the 4.1 path: the 3.2
// prelude has no tessellation, so that path builds it from the 3.2 body stages.
constexpr ProfileEntry kEllipsoidEntries[] = {
    {"ellipsoidShader", "ellipsoidCutoutShader320", "ellipsoidCutoutShader320", "ellipsoidRenderedShader320",
     "ellipsoidShader", "ellipsoidShader", "ellipsoidShader", nullptr, "ellipsoidRenderedShader"},
    {"ellipsoidRenderedShader", "ellipsoidCutoutShader320", "ellipsoidCutoutShader320", "ellipsoidRenderedShader320",
     "ellipsoidShader", "ellipsoidShader", "ellipsoidShader", nullptr, "ellipsoidRenderedShader"},
    {"ellipsoidHollowShader", "ellipsoidHollowShader320", "ellipsoidHollowShader320", "ellipsoidHollowShader",
     "ellipsoidShader", "ellipsoidShader", "ellipsoidShader", nullptr, "ellipsoidHollowShader"},
    {"ellipsoidFilledShader", "ellipsoidCutoutShader320", "ellipsoidCutoutShader320", "ellipsoidFilledShader",
     "ellipsoidShader", "ellipsoidShader", "ellipsoidShader", nullptr, "ellipsoidFilledShader"},
    {"ellipsoidOutlineShader", "ellipsoidOutlineShader320", nullptr, "ellipsoidOutlineShader",
     "ellipsoidOutlineShader3", "ellipsoidOutlineShader3", "ellipsoidOutlineShader3", nullptr,
     "ellipsoidOutlineShader"},
    {"ellipsoidEquatorShader", "ellipsoidEquatorShader320", nullptr, "ellipsoidEquatorShader", nullptr, nullptr,
     nullptr, nullptr, nullptr},
    {"ellipsoidAxesShader", "ellipsoidAxesShader320", "ellipsoidAxesShader", "ellipsoidAxesShader", nullptr, nullptr,
     nullptr, nullptr, nullptr},
};

// The four face styles share the polyShader vertex stage on both paths. The striped one brings its
// own geometry stage as well, so a change to the outputs of polyShader's vertex stage has to suit
// both geometry stages. The 3-D outline has tessellation stages on the 4.1 path and none on 3.2.
constexpr ProfileEntry kPolyhedronEntries[] = {
    {"polySolidShadedShader", "polyShader", "polyShader", "polySolidShadedShader", "polyShader", nullptr, nullptr,
     "polyShader", "polySolidShadedShader"},
    {"polyTranslucentShader", "polyShader", "polyShader", "polyTranslucentShader", "polyShader", nullptr, nullptr,
     "polyShader", "polyTranslucentShader"},
    {"polySolidShader", "polyShader", "polyShader", "polySolidShader", "polyShader", nullptr, nullptr, "polyShader",
     "polySolidShader"},
    {"polySolidStripedShader", "polyShader", "polySolidStripedShader", "polySolidStripedShader", "polyShader",
     nullptr, nullptr, "polySolidStripedShader", "polySolidStripedShader"},
    {"polyOutline3DShader", "polyOutline3DShader320", nullptr, "polyOutline3DShader", "polyOutline3DShader",
     "polyOutline3DShader", "polyOutline3DShader", nullptr, "polyOutline3DShader"},
};

// Unit-cell 3-D lines: tubes through the polyhedron edges' tessellation
// stages on the 4.1 path, plain lines on the 3.2 path, which has no
// tessellation stages.
constexpr ProfileEntry kUnitCell3DLineEntry = {"unitCell3DLineShader", "unitCell3DLineShader320", nullptr,
                                               "polyOutline3DShader",  "unitCell3DLineShader",    "polyOutline3DShader",
                                               "polyOutline3DShader",  nullptr,                   "polyOutline3DShader"};

// Pairs a capture program with the vertex outputs it records.
struct TransformFeedbackEntry {
    const char *name;
    // A view, not a copy: the arrays it points to must live as long as the table.
    std::span<const char *const> varyings;
};

// Compiled on the 4.1 path alone. The number of varyings comes from each span's size, so a varying
// added to a list needs no change here.
const TransformFeedbackEntry kTransformFeedbackEntries[] = {
    {"atomTFShader", TQTransformFeedbackVaryings::atomVaryings},
    {"atomLabelTFShader", TQTransformFeedbackVaryings::atomLabelVaryings},
    {"atomVectorTFShader", TQTransformFeedbackVaryings::atomVectorVaryings},
    {"bondTFShader", TQTransformFeedbackVaryings::bondVaryings},
    {"dottedBondTFShader", TQTransformFeedbackVaryings::dottedBondVaryings},
    {"bondOutlineTFShader", TQTransformFeedbackVaryings::bondOutlineVaryings},
};

// A null pointer becomes a null QString, which is how an absent stage travels from the tables to
// the catalogue.
QString stageName(const char *name)
{
    return name != nullptr ? QString::fromLatin1(name) : QString();
}

// The vertex stage is passed apart: the sphere-style programs choose it by profile.
void compileComposite(const CompositeEntry &entry, const QString &vertex)
{
    // The callee takes stages in pipeline order with the program's name last. All of them are
    // plain strings, so a swapped pair would still compile as C++.
    TQShaderCatalogue::
        compileShaderSourceFromVertexShader_TessControlShader_TessEvalShader_GeometryShader_FragmentShader_withName(
            vertex, stageName(entry.tessControl), stageName(entry.tessEval), stageName(entry.geometry),
            stageName(entry.fragment), stageName(entry.name));
}

// A view-facing strip program's form that reads its bond records itself, in
// both paths; its stages are compiled when a program of it is first linked.
void deferPulledStripForm(const CompositeEntry &entry)
{
    // The derived name keeps this form apart from the strip program of the same entry, which the
    // 4.1 path compiles under the entry's own name.
    const QString name = TQProgramForms::pulledRecordsFormOf(stageName(entry.name));
    // The define starts and ends with a line break because a preprocessor directive needs a line
    // to itself in the shader source. The entry's geometry and tessellation fields are not passed
    // on; the strip table leaves them null.
    TQShaderCatalogue::deferShaderSourceFromVertexShader_FragmentShader_withName_defines(
        stageName(entry.vertex), stageName(entry.fragment), name, QByteArrayLiteral("\n#define TQ_PULLED_RECORDS 1\n"));
}

// A strip program's ray-cast form, in both paths: the records as built, a
// point a bond made a quad by the geometry stage, the piece's surface found
// by the style's fragment stage itself. Compiled when first linked.
void deferRayCastForm(const CompositeEntry &entry)
{
    // The geometry stage is fixed here, whatever the entry holds, while vertex and fragment stages
    // are the strip program's own. The define is what tells those shared sources to take their
    // ray-cast branch.
    TQShaderCatalogue::deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
        stageName(entry.vertex), QStringLiteral("bondRayCastShader"), stageName(entry.fragment),
        TQProgramForms::rayCastFormOf(stageName(entry.name)), QByteArrayLiteral("\n#define TQ_BOND_RAY_CAST 1\n"));
}

// Resolves an entry in one of three ways. wireSolidShader, for instance, becomes wireShader320,
// wireShader and wireSolidShader on the 3.2 path, and wireShader, wireShader and wireSolidShader
// on the 4.1 path; ellipsoidAxesShader has no 4.1 vertex stage, so there it is built from the
// files of its own name. The program's name is the same in each case, which lets drawing code
// ignore the path.
void compileProfileEntry(const ProfileEntry &entry)
{
    if (TQDrawingPath::use320Profile()) {
        // The tessellation slots are null by construction, so a 3.2 program cannot pick up a stage
        // its path lacks.
        compileComposite({entry.name, nullptr, nullptr, nullptr, entry.geometry320, entry.fragment320},
                         stageName(entry.vertex320));
    } else if (entry.vertex410 == nullptr) {
        TQShaderCatalogue::compileShaderSource(QString::fromLatin1(entry.name));
    } else {
        compileComposite(
            {entry.name, nullptr, entry.tessControl410, entry.tessEval410, entry.geometry410, entry.fragment410},
            stageName(entry.vertex410));
    }
}

// A sphere style's forms: the opaque call's, the peeled layers' (which a scene
// without translucency never draws) and the two that draw many spheres depth
// first. Like every entry, each is compiled when first linked.
void compileSphereStyleForms(const QString &style, const QString &vertex)
{
    // The geometry stage is the same on both paths; the caller has already chosen the vertex stage
    // to match it.
    const QString geometry = QStringLiteral("atomShader");
    // The opaque call's form does not own the bare style name: a caller must ask for it through
    // opaqueCallFormOf.
    TQShaderCatalogue::compileShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
        vertex, geometry, style, TQProgramForms::opaqueCallFormOf(style),
        QByteArrayLiteral("\n#define TQ_OPAQUE_CALL 1\n"));
    // The peeled layers' form goes under the plain style name and without defines, so it is also
    // what a lookup by the bare style finds.
    TQShaderCatalogue::deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName(vertex, geometry,
                                                                                                style, style);
    // The depth-first pair keeps TQ_OPAQUE_CALL and adds one define each, so a change to the
    // opaque branch of a style reaches these two forms as well.
    TQShaderCatalogue::deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
        vertex, geometry, style, TQProgramForms::depthOnlyFormOf(style),
        QByteArrayLiteral("\n#define TQ_OPAQUE_CALL 1\n#define TQ_DEPTH_ONLY 1\n"));
    // Meant to follow the depth-only form over the same spheres. Both are built from the same
    // vertex and geometry stages, so an edit that moves the surface has to apply under both
    // defines.
    TQShaderCatalogue::deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
        vertex, geometry, style, TQProgramForms::shadedOverDepthFormOf(style),
        QByteArrayLiteral("\n#define TQ_OPAQUE_CALL 1\n#define TQ_SHADE_OVER_DEPTH 1\n"));
}

} // namespace

// The drawing path is read while the entries are registered, so it must be settled before this
// call; a later change would leave the catalogue holding the other path's stages.
void TQShaderCatalogue::compileShaderPrograms()
{
    compileProfileSpecificPrograms();
    compileProgramsOfBothProfiles();
}

// Holds the programs whose stages or whose very presence depend on the path. Some path-dependent
// tables are handled in compileProgramsOfBothProfiles, because there both paths end up with the
// same program names.
void TQShaderCatalogue::compileProfileSpecificPrograms()
{
    compileProfileEntry(kLabelEntry);
    for (const ProfileEntry &entry : kBondEntries)
        compileProfileEntry(entry);
    for (const ProfileEntry &entry : kEllipsoidEntries)
        compileProfileEntry(entry);
    // The pulled and ray-cast forms are registered on both paths, so this loop stays outside the
    // test below. With eight strip entries it adds 16 names.
    for (const CompositeEntry &entry : kBondStripEntries) {
        deferPulledStripForm(entry);
        deferRayCastForm(entry);
    }
    // On the 4.1 path the eight strip programs themselves come on top, 24 strip names in all,
    // together with the six transform feedback programs. Code that runs on the 3.2 path must not
    // ask for any of these by name.
    if (!TQDrawingPath::use320Profile()) {
        for (const CompositeEntry &entry : kBondStripEntries)
            compileComposite(entry, stageName(entry.vertex));
        // The catalogue takes a pointer and a count, so the span is taken apart here.
        for (const TransformFeedbackEntry &entry : kTransformFeedbackEntries)
            compileTFShader_withVaryings_count(QString::fromLatin1(entry.name), entry.varyings.data(),
                                               int(entry.varyings.size()));
    }
    compileProfileEntry(kVectorEntry);
}

// Registers the same program names on either path; what differs is the stages behind some of them.
void TQShaderCatalogue::compileProgramsOfBothProfiles()
{
    const bool use320 = TQDrawingPath::use320Profile();
    // Chosen once for the whole loop. Each of the 24 sphere styles is then registered in four
    // forms, 96 programs from one vertex stage, so an error in that stage shows in every style.
    const QString sphereVertex = use320 ? QStringLiteral("atomShader320") : QStringLiteral("atomShader");
    for (const char *entry : kSphereStyleEntries)
        compileSphereStyleForms(QString::fromLatin1(entry), sphereVertex);
    const QString pieChartVertex =
        use320 ? QStringLiteral("atomMultiColoredShader320") : QStringLiteral("atomMultiColoredShader");
    // The entry's name serves as both program and fragment stage. The geometry stage keeps its
    // name on both paths, and the vertex stage is passed beside the entry because it does not.
    for (const char *entry : kPieChartEntries)
        compileComposite({entry, nullptr, nullptr, nullptr, "atomMultiColoredShader", entry}, pieChartVertex);
    for (const ProfileEntry &entry : kPolyhedronEntries)
        compileProfileEntry(entry);
    // These names carry no path, so the stage files have to suit both.
    for (const char *entry : kOwnFileEntries)
        compileShaderSource(stageName(entry));
    for (const CompositeEntry &entry : kCompositeEntries)
        compileComposite(entry, stageName(entry.vertex));
    // Shares its fragment stage with polyOutline3DShader on both paths, and its tessellation
    // stages on 4.1, so its vertex stages must supply what those expect.
    compileProfileEntry(kUnitCell3DLineEntry);
}
