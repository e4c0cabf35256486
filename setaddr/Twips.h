// Form geometry is kept in twips: 15 twips are one pixel at 96 dots per inch.
#pragma once

#include <QRect>

constexpr int Twips(int twips) { return twips / 15; }

inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}
