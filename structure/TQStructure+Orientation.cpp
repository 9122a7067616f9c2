// The orientation matrix, the plot centre and the view direction, and the
// atoms' view coordinates that follow them.
#include "structure/TQStructure.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "platform/TQNotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <array>
#include <cmath>
#include <optional>

const QString TQStructure::orientationChangedNotification = QStringLiteral("StructureOrientationChanged");

namespace {

// During a drag the visible-atom list of the first step serves the others.
constexpr qint64 kFastRotationListLifetimeMs = 1000;
constexpr int kHiddenAtomRefreshDelayMs = 250;
// Two rows spanning less than this (the length of their cross product, after
// normalising) count as parallel.
constexpr double kMinimumRowSpan = 1e-6;

bool isInvertible(const MatrixRec &matrix)
{
    MatrixRec inverse = matrixIdentity();
    return matrixInverse(matrix, &inverse);
}

VectorRec rowOf(const MatrixRec &matrix, int row)
{
    return VectorRec(matrix.m[row][0], matrix.m[row][1], matrix.m[row][2]);
}

MatrixRec matrixFromRows(VectorRec r1, VectorRec r2, VectorRec r3)
{
    return matrixMake(r1.x, r1.y, r1.z, r2.x, r2.y, r2.z, r3.x, r3.y, r3.z);
}

// Unit vector, or nothing for a zero or non-finite one.
std::optional<VectorRec> unitOf(VectorRec v)
{
    const double length = vectorLength(v);
    if (!(length > 0.0) || !std::isfinite(length))
        return std::nullopt;
    return vectorScale(v, 1.0 / length);
}

// Rebuilds a rotation from the pair of rows that spans the most: the first of
// the pair normalised, the second made orthogonal to it, the third their cross
// product in the pair's cyclic order (r3 = r1 x r2, r1 = r2 x r3, r2 = r3 x r1).
MatrixRec orthonormalisedRows(const MatrixRec &matrix)
{
    int bestFirst = -1;
    double bestSpan = kMinimumRowSpan;
    for (int first = 0; first < 3; ++first) {
        const std::optional<VectorRec> a = unitOf(rowOf(matrix, first));
        const std::optional<VectorRec> b = unitOf(rowOf(matrix, (first + 1) % 3));
        if (!a || !b)
            continue;
        const double span = vectorLength(vectorCross(*a, *b));
        if (span > bestSpan) {
            bestSpan = span;
            bestFirst = first;
        }
    }
    if (bestFirst < 0)
        return matrixIdentity();
    const VectorRec a = *unitOf(rowOf(matrix, bestFirst));
    const VectorRec second = rowOf(matrix, (bestFirst + 1) % 3);
    const VectorRec b = *unitOf(vectorSubtract(second, vectorScale(a, vectorDot(second, a))));
    std::array<VectorRec, 3> rows;
    rows[bestFirst] = a;
    rows[(bestFirst + 1) % 3] = b;
    rows[(bestFirst + 2) % 3] = vectorCross(a, b);
    return matrixFromRows(rows[0], rows[1], rows[2]);
}

} // namespace

// ---- Orientation changes ---------------------------------------------------------------

MatrixRec TQStructure::invertibleOrientationFromMatrix(const MatrixRec &singular) const
{
    return orthonormalisedRows(singular);
}

void TQStructure::applyOrientationMatrix_updateViewDn(const MatrixRec &orientation, bool updateViewDn)
{
    MatrixRec newOrientation = orientation;
    if (!isInvertible(newOrientation)) {
        newOrientation = invertibleOrientationFromMatrix(orientation);
        TQLog::processLog(QStringLiteral("TQStructure: the orientation given to \"%1\" has no inverse; "
                                         "its rows were re-orthonormalised")
                              .arg(name()));
    }
    MatrixRec current = oriMat();
    MatrixRec inverseCurrent = matrixIdentity();
    if (!matrixInverse(current, &inverseCurrent)) {
        // A stored matrix without an inverse would block every later turn.
        current = invertibleOrientationFromMatrix(current);
        matrixInverse(current, &inverseCurrent);
        TQLog::processLog(QStringLiteral("TQStructure: the stored orientation of \"%1\" has no inverse; "
                                         "its rows were re-orthonormalised")
                              .arg(name()));
    }
    setPlotCentre(matrixTimesVector(newOrientation, matrixTimesVector(inverseCurrent, plotCentre())));
    setOriMat(newOrientation);
    MatrixRec inverseNew = matrixIdentity();
    matrixInverse(newOrientation, &inverseNew);

    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime last = dateLastRotated();
    if (!last.isValid() || !visAtomsForFastRotation() || last.msecsTo(now) >= kFastRotationListLifetimeMs)
        setVisAtomsForFastRotation(visibleAtoms());
    updateOthoCoordinatesForAtoms(visAtomsForFastRotation());
    updateDepthFadingRange();
    if (updateViewDn)
        setViewDn(matrixTimesVector(inverseNew, VectorRec(0.0, 0.0, -1.0)));
    TQNotificationCenter::defaultCenter().postNotification(orientationChangedNotification, this);
    setPreviewImageNeedsUpdate(true);
    requestOrthoCoordinatesForHiddenAtoms();
    setDateLastRotated(now);
}

void TQStructure::applyOrientationMatrix(const MatrixRec &orientation)
{
    applyOrientationMatrix_updateViewDn(orientation, true);
}

void TQStructure::rotateByXAmount_yAmount_zAmount(double x, double y, double z)
{
    applyOrientationMatrix(matrixMultiply(rotationMatrixFromAngles(x, y, z), oriMat()));
}

void TQStructure::applyRotationMatrix(const MatrixRec &rotation)
{
    applyOrientationMatrix(matrixMultiply(rotation, oriMat()));
}

void TQStructure::setViewDirectionWithLatticeVector(VectorRec direction)
{
    setViewDn(direction);
    applyOrientationMatrix_updateViewDn(viewMatrixForDirection(directMetricTensor(), direction), false);
    replotAndUpdatePreview();
}

void TQStructure::setViewDirectionWithLatticeVector_vertical(VectorRec direction, VectorRec vertical)
{
    setViewDn(direction);
    applyOrientationMatrix_updateViewDn(viewMatrixForDirectionAndVertical(directMetricTensor(), direction, vertical),
                                        false);
    replotAndUpdatePreview();
}

MatrixRec TQStructure::standardRotationMatrix() const
{
    return matrixIdentity();
}

void TQStructure::updateGLMatrices()
{
    setGLMatrices(glMatrixFromMatrixRec(oriMat()), glMatrixFromMatrixRec(standardRotationMatrix()));
}

// ---- View coordinates --------------------------------------------------------------------

namespace {

void orientAtom(TQAtom &atom, const MatrixRec &orientation, bool withEllipsoid)
{
    atom.setOrthoCoordinates(matrixTimesVector(orientation, atom.fracCoordinates()));
    if (withEllipsoid) {
        // Each row of xpa is an axis end point; (M . xpa^T)^T maps them row by row.
        atom.setOrthoAxes(matrixTranspose(matrixMultiply(orientation, matrixTranspose(atom.xpa()))));
    }
}

} // namespace

void TQStructure::updateOthoCoordinatesForAtoms(const TQAtomArrayRef &atomList)
{
    if (!atomList || atomList->empty())
        return;
    const MatrixRec orientation = oriMat();
    const bool withEllipsoid = hasEllipsoids();
    TQConcurrent::concurrentFor(atomList->size(), [&](std::size_t index) {
        if (const std::shared_ptr<TQAtom> &atom = (*atomList)[index])
            orientAtom(*atom, orientation, withEllipsoid);
    });
}

void TQStructure::requestOrthoCoordinatesForHiddenAtoms()
{
    // A timer needs the GUI thread's event loop; elsewhere (tools without an
    // application, a worker thread) the hidden atoms are refreshed at once.
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        calculateOrthoCoordinatesForHiddenAtomsWithTimer(nullptr);
        return;
    }
    std::shared_ptr<QTimer> timer = refreshOrthoCoordinatesTimer();
    if (!timer) {
        timer = std::make_shared<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(kHiddenAtomRefreshDelayMs);
        // The timer lives with the structure; a structure gone before it
        // fires is simply not refreshed.
        const std::weak_ptr<TQStructure> weakSelf = weak_from_this();
        QTimer *raw = timer.get();
        QObject::connect(raw, &QTimer::timeout, raw, [weakSelf, raw] {
            if (const std::shared_ptr<TQStructure> self = weakSelf.lock())
                self->calculateOrthoCoordinatesForHiddenAtomsWithTimer(raw);
        });
        setRefreshOrthoCoordinatesTimer(timer);
    }
    // Restarting drops the pending refresh: a burst of changes ends with one.
    timer->start();
}

void TQStructure::calculateOrthoCoordinatesForHiddenAtomsWithTimer(QTimer *)
{
    const TQAtomArrayRef atomList = atoms();
    if (!atomList)
        return;
    const MatrixRec orientation = oriMat();
    const bool withEllipsoid = hasEllipsoids();
    for (const std::shared_ptr<TQAtom> &atom : *atomList) {
        if (atom && !atom->visible())
            orientAtom(*atom, orientation, withEllipsoid);
    }
}

void TQStructure::refreshOrthoCoordinatesForAllAtoms()
{
    updateOthoCoordinatesForAtoms(atoms());
}
