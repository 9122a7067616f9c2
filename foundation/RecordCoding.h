#pragma once

#include "foundation/ValueRecords.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

class TQKeyedArchiver;
class TQKeyedUnarchiver;
class TQUserDefaults;

// How the value records are stored under a key K, the one convention of the
// whole program. Each member is one scalar under K followed by a suffix:
//   VectorRec        K.x K.y K.z                              (doubles)
//   ColorRec         K.red K.green K.blue K.alpha             (doubles)
//   ReflectivityRec  K.ambient K.diffuse K.specular (doubles), K.focus (32-bit int)
//   MatrixRec        K.m11 K.m12 ... K.m33, row by row        (doubles; archives only)
//   point            K.x K.y                                  (doubles; archives only)
//   rectangle        K.x K.y K.width K.height (origin, size)  (doubles; archives only)
// In dictionaries and the user defaults a material keeps its three doubles as
// 32-bit floats, and a colour is one entry under K itself: the keyed archive
// of a TQCalibratedRGBColor; the four suffixed colour keys are only read, as a
// fallback when that entry is absent. Absent keys read as 0; an entry under K
// that is no colour archive reads as opaque black.

// Keyed archives
void encodeVectorRec(TQKeyedArchiver &coder, const QString &key, VectorRec vector);
VectorRec decodeVectorRec(const TQKeyedUnarchiver &coder, const QString &key);
void encodeColorRec(TQKeyedArchiver &coder, const QString &key, ColorRec color);
ColorRec decodeColorRec(const TQKeyedUnarchiver &coder, const QString &key);
void encodeReflectivityRec(TQKeyedArchiver &coder, const QString &key, ReflectivityRec material);
ReflectivityRec decodeReflectivityRec(const TQKeyedUnarchiver &coder, const QString &key);
void encodeMatrixRec(TQKeyedArchiver &coder, const QString &key, const MatrixRec &matrix);
MatrixRec decodeMatrixRec(const TQKeyedUnarchiver &coder, const QString &key);
void encodePoint(TQKeyedArchiver &coder, const QString &key, const QPointF &point);
QPointF decodePoint(const TQKeyedUnarchiver &coder, const QString &key);
void encodeRect(TQKeyedArchiver &coder, const QString &key, const QRectF &rect);
QRectF decodeRect(const TQKeyedUnarchiver &coder, const QString &key);

// Dictionaries (factory defaults) and the user defaults
void setVectorRecInDictionary(QVariantMap &dictionary, const QString &key, VectorRec vector);
void setVectorRecInDictionary(TQUserDefaults &defaults, const QString &key, VectorRec vector);
VectorRec vectorRecFromDictionary(const QVariantMap &dictionary, const QString &key);
VectorRec vectorRecFromDefaults(const TQUserDefaults &defaults, const QString &key);

void setColorRecInDictionary(QVariantMap &dictionary, const QString &key, ColorRec color);
void setColorRecInDictionary(TQUserDefaults &defaults, const QString &key, ColorRec color);
ColorRec colorRecFromDictionary(const QVariantMap &dictionary, const QString &key);
ColorRec colorRecFromDefaults(const TQUserDefaults &defaults, const QString &key);

void setReflectivityRecInDictionary(QVariantMap &dictionary, const QString &key, ReflectivityRec material);
void setReflectivityRecInDictionary(TQUserDefaults &defaults, const QString &key, ReflectivityRec material);
ReflectivityRec reflectivityRecFromDictionary(const QVariantMap &dictionary, const QString &key);
ReflectivityRec reflectivityRecFromDictionary(const TQUserDefaults &defaults, const QString &key);
