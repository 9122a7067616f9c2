// Queries on the plot's data series and its plain-text export.
#include "model/TQPlot.h"

#include <QSaveFile>

#include <algorithm>

namespace {

constexpr double kUnboundedX = 9.99e99;

struct XRange {
    double min;
    double max;
};

// Both bounds 0 stand for the whole series.
XRange rangeOrWhole(double xMin, double xMax)
{
    if (xMin == 0.0 && xMax == 0.0)
        return {-kUnboundedX, kUnboundedX};
    return {xMin, xMax};
}

// The most extreme y (by `beyond`) of the points inside the range, starting
// from `start`; 0 when none goes beyond it.
template <class Beyond>
double extremeYInRange(const std::optional<QList<QPointF>> &points, XRange range, double start, Beyond beyond)
{
    if (!points)
        return 0.0;
    double extreme = start;
    for (const QPointF &point : *points) {
        if (point.x() >= range.min && point.x() <= range.max && beyond(point.y(), extreme))
            extreme = point.y();
    }
    return extreme == start ? 0.0 : extreme;
}

// The points seen in ascending order of x: a series stored in descending
// order is read from its end.
class AscendingView
{
public:
    explicit AscendingView(const QList<QPointF> &points)
        : m_points(points), m_reversed(points.first().x() > points.last().x())
    {
    }
    qsizetype size() const { return m_points.size(); }
    const QPointF &at(qsizetype i) const { return m_points.at(m_reversed ? m_points.size() - 1 - i : i); }

private:
    const QList<QPointF> &m_points;
    bool m_reversed;
};

double interpolatedY(const AscendingView &series, double x)
{
    const qsizetype n = series.size();
    const QPointF first = series.at(0);
    const QPointF last = series.at(n - 1);
    if (x < first.x())
        return first.y();
    if (x > last.x())
        return last.y();

    // Start where x would sit in an evenly spaced series, then walk.
    const double span = last.x() - first.x();
    double position = span > 0.0 ? (x - first.x()) / span : 0.0;
    if (!(position >= 0.0))
        position = 0.0;
    position = std::min(position, 1.0);
    qsizetype i = qsizetype(double(n - 1) * position);
    if (i >= n - 1)
        return last.y();
    while (i + 2 < n && x > series.at(i + 1).x())
        ++i;
    while (i > 0 && x < series.at(i).x())
        --i;

    const QPointF below = series.at(i);
    const QPointF above = series.at(i + 1);
    if (x == below.x())
        return below.y();
    if (x == above.x())
        return above.y();
    const double run = above.x() - below.x();
    if (run == 0.0)
        return below.y();
    return below.y() + (above.y() - below.y()) * (x - below.x()) / run;
}

} // namespace

double TQPlot::yMaxInRangeXMin_xMax(double xMin, double xMax) const
{
    return extremeYInRange(points(), rangeOrWhole(xMin, xMax), -kUnboundedX,
                           [](double y, double extreme) { return y > extreme; });
}

double TQPlot::yMinInRangeXMin_xMax(double xMin, double xMax) const
{
    return extremeYInRange(points(), rangeOrWhole(xMin, xMax), kUnboundedX,
                           [](double y, double extreme) { return y < extreme; });
}

double TQPlot::yValueAtX(double x) const
{
    const std::optional<QList<QPointF>> series = points();
    if (!series || series->size() < 2)
        return 0.0;
    return interpolatedY(AscendingView(*series), x);
}

bool TQPlot::getDataRangeXMin_xMax(double *xMin, double *xMax) const
{
    const std::optional<QList<QPointF>> series = points();
    if (!series || series->isEmpty())
        return false;
    const double firstX = series->first().x();
    const double lastX = series->last().x();
    if (xMin != nullptr)
        *xMin = std::min(firstX, lastX);
    if (xMax != nullptr)
        *xMax = std::max(firstX, lastX);
    return true;
}

bool TQPlot::saveProfileFromXMin_toXMax_withFilePath_error(double xMin, double xMax, const QString &path,
                                                           QString *error) const
{
    const auto fail = [error](const QString &message) {
        if (error != nullptr)
            *error = message;
        return false;
    };

    // The profile goes to a temporary file beside the target, which takes the
    // target's place only once everything is written: a failed export never
    // leaves the target emptied or half written.
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Error opening file with path %1").arg(path));

    const std::optional<QList<QPointF>> series = points();
    if (!series || series->isEmpty()) {
        file.cancelWriting();
        return fail(QStringLiteral("No data points to export"));
    }

    for (const QPointF &point : *series) {
        if (point.x() < xMin)
            continue;
        if (point.x() > xMax)
            break;
        file.write(QString::asprintf("%.4f\t%10.4e\n", point.x(), point.y()).toLatin1());
    }
    if (!file.commit())
        return fail(QStringLiteral("Error writing file with path %1").arg(path));
    return true;
}
