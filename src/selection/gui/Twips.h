#pragma once
// Window layouts are designed in twips (1/1440 inch); at 96 dpi 15 twips make one pixel, and Qt
// scales the pixels for high-density screens.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kv {

constexpr int kTwipsPerPixel = 15;

constexpr int Twips(int twips) {
    return (twips >= 0 ? twips + kTwipsPerPixel / 2 : twips - kTwipsPerPixel / 2) / kTwipsPerPixel;
}
inline QPoint TwipsPoint(int left, int top) {
    return {Twips(left), Twips(top)};
}
inline QSize TwipsSize(int width, int height) {
    return {Twips(width), Twips(height)};
}
inline QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsPoint(left, top), TwipsSize(width, height)};
}

}  // namespace kv
