#include "platform/qt/dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace tavrik {

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDivRounded(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

DialogBaseUnits DialogBaseUnits::OfFont(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

int DialogBaseUnits::ToPixelsX(int units) const { return MulDivRounded(units, width, 4); }
int DialogBaseUnits::ToPixelsY(int units) const { return MulDivRounded(units, height, 8); }

QRect DialogBaseUnits::ToPixels(const DialogRect& rect) const
{
    const int left = ToPixelsX(rect.x);
    const int top = ToPixelsY(rect.y);
    // Both edges converted, so that controls that meet in dialog units meet in pixels.
    const int right = ToPixelsX(rect.x + rect.width);
    const int bottom = ToPixelsY(rect.y + rect.height);
    return {left, top, right - left, bottom - top};
}

} // namespace tavrik
