#pragma once
// Pixel helpers of the chart tests: a chart's picture as the viewer decodes it, and colour likeness.

#include "chartdir/chartdir.h"

#include <QImage>

#include <cstdlib>

inline QImage picture(BaseChart *c)
{
    const MemBlock m = c->makeChart2(Chart::DefaultImage);
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar *>(m.data), m.len);
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Opaque and within tol of b in every channel.
inline bool near(QRgb a, QRgb b, int tol = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol && qAlpha(a) > 200;
}
