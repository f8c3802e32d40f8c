#include "render/PictureDelta.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace render {

namespace {

// The device rows (or columns) that overlap design row (or column) `index` at `scale`, clamped.
int firstDevice(int index, double scale) { return static_cast<int>(std::floor(index * scale)); }
int lastDevice(int index, double scale, int limit) {
    return std::min(static_cast<int>(std::ceil((index + 1) * scale)) - 1, limit - 1);
}

// The pixels as runs of one colour, appended to `runs`.
void appendRuns(std::vector<PixelRun>& runs, const QRgb* pixels, int count) {
    int i = 0;
    while (i < count) {
        const QRgb value = pixels[i];
        int j = i + 1;
        while (j < count && pixels[j] == value) {
            ++j;
        }
        runs.push_back({value, static_cast<std::uint32_t>(j - i)});
        i = j;
    }
}

// Copies parts of a row's runs, each part to the right of the one before.
// One row's runs.
struct RunSpan {
    const PixelRun* first;
    std::uint32_t count;
    std::size_t size() const { return count; }
    const PixelRun& operator[](std::size_t i) const { return first[i]; }
    const PixelRun* begin() const { return first; }
    const PixelRun* end() const { return first + count; }
};

struct RunCursor {
    RunSpan runs;
    std::size_t next = 0;
    int start = 0;  // where run `next` starts
    // Appends the runs over [from, to] to `out`.
    void copy(std::vector<PixelRun>& out, int from, int to) {
        while (next < runs.size() && start + static_cast<int>(runs[next].length) <= from) {
            start += static_cast<int>(runs[next].length);
            ++next;
        }
        while (next < runs.size() && start <= to) {
            const int end = start + static_cast<int>(runs[next].length) - 1;
            out.push_back(
                {runs[next].value, static_cast<std::uint32_t>(std::min(end, to) - std::max(start, from) + 1)});
            if (end > to) {
                break;  // the run goes on into the next part
            }
            start = end + 1;
            ++next;
        }
    }
};

}  // namespace

void PictureDelta::encode(const QRgb* pixels, int count) { appendRuns(runs_, pixels, count); }

RunPicture::RunPicture(const QImage& image)
    : width_(image.width()), height_(image.height()), starts_(static_cast<std::size_t>(image.height()) + 1) {
    for (int y = 0; y < height_; ++y) {
        starts_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(runs_.size());
        appendRuns(runs_, reinterpret_cast<const QRgb*>(image.constScanLine(y)), width_);
    }
    starts_.back() = static_cast<std::uint32_t>(runs_.size());
}

std::size_t RunPicture::bytes() const {
    return sizeof(*this) + (runs_.capacity() + spare_.capacity()) * sizeof(PixelRun) +
           starts_.capacity() * sizeof(std::uint32_t);
}

PictureDelta PictureDelta::between(const QImage& before, const QImage& after) {
    if (before.size() != after.size() || before.depth() != 32) {
        PictureDelta delta;
        delta.width_ = after.width();
        delta.height_ = after.height();
        return delta;
    }
    RunPicture base(before);
    return recordInto(base, after);
}

PictureDelta PictureDelta::recordInto(RunPicture& base, const QImage& after, const Mask* first, const Mask* second,
                                      double scale) {
    PictureDelta delta;
    delta.width_ = after.width();
    delta.height_ = after.height();
    if (base.width() != after.width() || base.height() != after.height() || after.depth() != 32) {
        return delta;
    }
    const int width = after.width();
    const int height = after.height();
    // The design chunks to compare on each device row (all of them when no mask is given). At scale
    // 1 a device row is its design row, read from the masks as it is reached.
    const bool everywhere = first == nullptr;
    const bool direct = !everywhere && scale == 1.0;
    const int top =
        everywhere ? 0 : std::min(first->top(), second != nullptr ? second->top() : DrawingSurface::kHeight);
    const int bottom = everywhere ? -1 : std::max(first->bottom(), second != nullptr ? second->bottom() : -1);
    std::vector<Mask::Bits> candidates(everywhere || direct ? 0 : static_cast<std::size_t>(height), 0U);
    if (!everywhere && !direct) {
        for (int y = std::max(top, 0); y <= bottom; ++y) {
            const Mask::Bits bits = first->row(y) | (second != nullptr ? second->row(y) : 0U);
            if (bits == 0U) {
                continue;
            }
            for (int d = firstDevice(y, scale); d <= lastDevice(y, scale, height); ++d) {
                candidates[static_cast<std::size_t>(d)] |= bits;
            }
        }
    }
    const auto candidateBits = [&](int y) -> Mask::Bits {
        if (!direct) {
            return candidates[static_cast<std::size_t>(y)];
        }
        if (y < top || y > bottom) {
            return 0U;
        }
        return first->row(y) | (second != nullptr ? second->row(y) : 0U);
    };
    // The base's runs as they will be, row after row.
    std::vector<Run>& next = base.spare_;
    next.clear();
    next.reserve(base.runs_.size() + 64);
    // Rows found unchanged are copied over in one piece when a changed row (or the end) is reached:
    // a drop or a stroke changes a few dozen of the 630 rows.
    int unchangedFrom = 0;
    const auto copyUnchanged = [&](int end) {
        if (unchangedFrom == end) {
            return;
        }
        const std::uint32_t from = base.starts_[static_cast<std::size_t>(unchangedFrom)];
        const std::uint32_t to = base.starts_[static_cast<std::size_t>(end)];
        const auto shift = static_cast<std::uint32_t>(next.size()) - from;  // unsigned: wraps back in the sum
        next.insert(next.end(), base.runs_.begin() + from, base.runs_.begin() + to);
        for (int y = unchangedFrom; y < end; ++y) {
            base.starts_[static_cast<std::size_t>(y)] += shift;
        }
        unchangedFrom = end;
    };
    std::vector<std::pair<int, int>> segments;  // the changed spans of one row
    for (int y = 0; y < height; ++y) {
        const Mask::Bits bits = everywhere ? 0U : candidateBits(y);
        if (!everywhere && bits == 0U) {
            continue;
        }
        // Row y's runs; its start and the next row's are still the old ones.
        const RunSpan runs{base.runs_.data() + base.starts_[static_cast<std::size_t>(y)],
                           base.starts_[static_cast<std::size_t>(y) + 1] - base.starts_[static_cast<std::size_t>(y)]};
        const auto* pixels = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        // In each range compared, the first and the last pixel that is not its run's colour; only
        // the image is read. The runs are walked once, left to right, as the ranges are.
        segments.clear();
        std::size_t r = 0;
        int x = 0;  // where run r starts
        const auto compare = [&](int left, int right) {
            int from = INT_MAX;
            int to = -1;
            while (r < runs.size() && x + static_cast<int>(runs[r].length) <= left) {
                x += static_cast<int>(runs[r].length);
                ++r;
            }
            for (int at = left; at <= right && r < runs.size();) {
                const Run& run = runs[r];
                const int runEnd = x + static_cast<int>(run.length) - 1;
                const int end = std::min(runEnd, right);
                QRgb differs = 0;  // any bit of any pixel unlike the run's colour
                if (end - at < 8) {
                    for (int i = at; i <= end && differs == 0U; ++i) {
                        differs = pixels[i] ^ run.value;
                    }
                } else {
                    for (int i = at; i <= end; ++i) {
                        differs |= pixels[i] ^ run.value;
                    }
                }
                if (differs != 0U) {
                    int i = at;
                    while (pixels[i] == run.value) {
                        ++i;
                    }
                    from = std::min(from, i);
                    int j = end;
                    while (pixels[j] == run.value) {
                        --j;
                    }
                    to = std::max(to, j);
                }
                if (runEnd > right) {
                    break;
                }
                at = end + 1;
                x = runEnd + 1;
                ++r;
            }
            if (to >= 0) {
                segments.emplace_back(from, to);
            }
        };
        if (everywhere) {
            compare(0, width - 1);
        } else {
            Mask::forEachRun(bits, [&](int left, int right) {
                if (scale == 1.0) {
                    compare(left, std::min(right, width - 1));
                } else {
                    compare(std::max(firstDevice(left, scale), 0), lastDevice(right, scale, width));
                }
            });
        }
        if (segments.empty()) {
            continue;
        }
        copyUnchanged(y);
        base.starts_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(next.size());
        // Each changed span, both sides; the base's row becomes its own runs between them and the
        // after sides in them. One walk over the base's runs, left to right.
        std::vector<Run>& updated = next;
        RunCursor cursor{runs};
        int kept = 0;  // the first pixel of the base's row not yet in `updated`
        for (const auto& [from, to] : segments) {
            if (from > kept) {
                cursor.copy(updated, kept, from - 1);
            }
            Row row{y, from, static_cast<std::uint32_t>(delta.runs_.size()), 0, 0};
            cursor.copy(delta.runs_, from, to);
            row.middle = static_cast<std::uint32_t>(delta.runs_.size());
            delta.encode(pixels + from, to - from + 1);
            row.end = static_cast<std::uint32_t>(delta.runs_.size());
            delta.rows_.push_back(row);
            updated.insert(updated.end(), delta.runs_.begin() + row.middle, delta.runs_.begin() + row.end);
            kept = to + 1;
        }
        if (kept < width) {
            cursor.copy(updated, kept, width - 1);
        }
        unchangedFrom = y + 1;
    }
    copyUnchanged(height);
    base.starts_.back() = static_cast<std::uint32_t>(next.size());
    base.runs_.swap(next);
    delta.rows_.shrink_to_fit();
    delta.runs_.shrink_to_fit();
    return delta;
}

bool PictureDelta::write(QImage& image, bool before) const {
    if (image.width() != width_ || image.height() != height_ || image.depth() != 32) {
        return false;
    }
    for (const Row& row : rows_) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(row.y)) + row.left;
        const std::uint32_t from = before ? row.first : row.middle;
        const std::uint32_t to = before ? row.middle : row.end;
        for (std::uint32_t r = from; r < to; ++r) {
            pixel = std::fill_n(pixel, runs_[r].length, runs_[r].value);
        }
    }
    return true;
}

}  // namespace render
