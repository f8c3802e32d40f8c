#pragma once
// Lines and circle outlines of one design pixel at a device scale s other than 1, as device pixels:
// what the drawing surface writes into its image and what the drawing area paints for its thin
// overlay objects, so that both agree pixel for pixel.
//
// Positions are in design pixels; the centre of design pixel (x, y) lies at ((x + 0.5)·s,
// (y + 0.5)·s) in device pixels, the point whose pixel the same position lights at scale 1. The
// thickness k (the caller's, normally max(1, round(s))) is in device pixels.
//
// A line is a band: along its major axis every device pixel whose centre lies within (k − 1)/2 of
// the ends' range gets the k pixels across the minor axis nearest to the centre line at that
// pixel's centre, halves upwards. The band steps by one device pixel at a time, at most once per
// major pixel, so it is closed for a 4-connected fill as a one-pixel chain is. When every end is a
// multiple of 1/256 of a device pixel (whole, half and quarter design pixels at the usual scales)
// the positions are exact, so that collinear lines cover the same pixels; otherwise they are
// computed in floating point. Either way the pixels depend only on the line and the range, not on
// which end comes first.
//
// A circle outline is a ring: the device pixels whose centres lie at a distance from r·s − k/2
// (inclusive) to r·s + k/2 (exclusive) from the centre. Neighbouring pixel centres are one pixel
// apart, so a ring at least one pixel wide has no gap a 4-connected fill can pass.

#include "render/ExactLineStep.h"

#include <algorithm>
#include <cmath>

namespace render {

// Calls band(xMajor, major, low, high) for every major pixel of the line with the minor pixels low
// to high it covers, both clamped to the width × height image; nothing outside it is visited.
template <typename Band>
void forEachThinBand(double x1, double y1, double x2, double y2, double scale, int k, int width, int height,
                     Band&& band) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return;
    }
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    double majorStart = ((xMajor ? x1 : y1) + 0.5) * scale;
    double majorEnd = ((xMajor ? x2 : y2) + 0.5) * scale;
    double minorStart = ((xMajor ? y1 : x1) + 0.5) * scale;
    double minorEnd = ((xMajor ? y2 : x2) + 0.5) * scale;
    if (majorEnd < majorStart) {
        std::swap(majorStart, majorEnd);
        std::swap(minorStart, minorEnd);
    }
    const int majorLimit = (xMajor ? width : height) - 1;
    const long long minorLimit = (xMajor ? height : width) - 1;
    const double halfBand = (k - 1) / 2.0;  // from the middle of the band to its first pixel
    const double first = std::max(std::floor(majorStart - halfBand), 0.0);
    const double last = std::min(std::floor(majorEnd + halfBand), static_cast<double>(majorLimit));
    if (first > last) {
        return;
    }
    const int from = static_cast<int>(first);
    const int to = static_cast<int>(last);
    const auto cover = [&](int major, long long start) {
        const long long low = std::max(start, 0LL);
        const long long high = std::min(start + k - 1, minorLimit);
        if (low <= high) {
            band(xMajor, major, static_cast<int>(low), static_cast<int>(high));
        }
    };
    constexpr long long kUnits = 256;
    const auto exact = [](double v) { return std::abs(v) <= 1.0e7 && v == std::floor(v); };
    const double qa = majorStart * kUnits;
    const double qb = minorStart * kUnits;
    const double qaEnd = majorEnd * kUnits;
    const double qbEnd = minorEnd * kUnits;
    if (exact(qa) && exact(qb) && exact(qaEnd) && exact(qbEnd)) {
        // In units of 1/Q device pixel the centre line is c(m) = b + (m·Q + Q/2 − a)·rise/run, and the
        // band starts at floor((c(m) − (k − 1)·Q/2) / Q) = floor(N / D), D = Q·run; N grows by Q·rise
        // from one major pixel to the next, |rise| ≤ run, so the quotient moves by one at most.
        constexpr long long Q = kUnits;
        const auto a = static_cast<long long>(qa);
        const auto b = static_cast<long long>(qb);
        const long long run = static_cast<long long>(qaEnd) - a;
        const long long rise = static_cast<long long>(qbEnd) - b;
        const long long offset = (k - 1) * Q / 2;
        if (run == 0) {
            const long long start = floorDivide(b - offset, Q);
            for (int major = from; major <= to; ++major) {
                cover(major, start);
            }
            return;
        }
        const long long numerator = (b - offset) * run + (from * Q + Q / 2 - a) * rise;
        ExactLineStep position(numerator, Q * run, Q * rise);
        for (int major = from; major <= to; ++major) {
            cover(major, position.quotient());
            position.advance();
        }
        return;
    }
    const double run = majorEnd - majorStart;
    const double slope = run == 0.0 ? 0.0 : (minorEnd - minorStart) / run;
    for (int major = from; major <= to; ++major) {
        const double start = std::floor(minorStart + (major + 0.5 - majorStart) * slope - halfBand);
        if (start <= static_cast<double>(minorLimit) && start + k - 1 >= 0.0) {
            cover(major, static_cast<long long>(start));
        }
    }
}

// Calls run(y, left, right) for every run of ring pixels in row y of the width × height image, top
// to bottom, one or two runs a row. Rows are found from the two radii and each end checked against
// the exact inequality, so the same arguments always give the same pixels.
template <typename Run>
void forEachRingRun(double centerX, double centerY, double radius, double scale, int k, int width, int height,
                    Run&& run) {
    if (!std::isfinite(centerX) || !std::isfinite(centerY) || !std::isfinite(radius) || radius < 0.0) {
        return;
    }
    const double cx = (centerX + 0.5) * scale;
    const double cy = (centerY + 0.5) * scale;
    const double outer = radius * scale + k / 2.0;
    const double inner = radius * scale - k / 2.0;
    const double outer2 = outer * outer;
    const double inner2 = inner > 0.0 ? inner * inner : -1.0;
    if (cx + outer < 0.0 || cy + outer < 0.0 || cx - outer > width || cy - outer > height) {
        return;
    }
    const auto distance2 = [cx](int px, double dy2) {
        const double dx = px + 0.5 - cx;
        return dx * dx + dy2;
    };
    // The pixels of the row whose centres lie strictly within `limit2` (the square of a radius):
    // [left, right], empty when left > right. The estimate is a pixel or two off at most, and the
    // inside is one interval, so each end moves one way only.
    const auto within = [&](double limit2, double dy2, int& left, int& right) {
        const double reach = std::sqrt(limit2 - dy2);
        left = static_cast<int>(std::floor(cx - reach - 0.5));
        right = static_cast<int>(std::floor(cx + reach - 0.5)) + 1;
        while (left <= right && distance2(left, dy2) >= limit2) {
            ++left;
        }
        while (left <= right && distance2(left - 1, dy2) < limit2) {
            --left;
        }
        while (right >= left && distance2(right, dy2) >= limit2) {
            --right;
        }
        while (right >= left && distance2(right + 1, dy2) < limit2) {
            ++right;
        }
    };
    const auto clamped = [&run, width](int y, int left, int right) {
        left = std::max(left, 0);
        right = std::min(right, width - 1);
        if (left <= right) {
            run(y, left, right);
        }
    };
    const int top = std::max(static_cast<int>(std::floor(cy - outer)) - 1, 0);
    const int bottom = std::min(static_cast<int>(std::floor(cy + outer)) + 1, height - 1);
    for (int y = top; y <= bottom; ++y) {
        const double dy = y + 0.5 - cy;
        const double dy2 = dy * dy;
        if (dy2 >= outer2) {
            continue;
        }
        int left = 0;
        int right = -1;
        within(outer2, dy2, left, right);
        if (left > right) {
            continue;
        }
        if (dy2 < inner2) {
            int innerLeft = 0;
            int innerRight = -1;
            within(inner2, dy2, innerLeft, innerRight);
            if (innerLeft <= innerRight) {
                clamped(y, left, innerLeft - 1);
                clamped(y, innerRight + 1, right);
                continue;
            }
        }
        clamped(y, left, right);
    }
}

}  // namespace render
