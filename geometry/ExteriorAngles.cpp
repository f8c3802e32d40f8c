#include "geometry/ExteriorAngles.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace geometry {

void Caption::assign(std::string_view text) {
    length_ = text.size() < characters_.size() - 1 ? text.size() : characters_.size() - 1;
    for (std::size_t i = 0; i < length_; ++i) {
        characters_[i] = text[i];
    }
    characters_[length_] = '\0';
}

ReadoutCaptions::ReadoutCaptions() {
    for (Caption& caption : rows) {
        caption.assign("33");
    }
}

double EdgeDirection(Point p, Point q, double previous) {
    // The cases are decided on the coordinates themselves, with no tolerance, so the four axis
    // directions come out exact. Differences are taken in single precision like the vertex tables.
    const float dx = q.x - p.x;
    const float up = p.y - q.y;  // positive when Q lies higher on the screen
    if (p.x < q.x) {
        if (p.y == q.y) {
            return 0.0;
        }
        const double a = std::atan(static_cast<double>(up) / static_cast<double>(dx)) * 180.0 / kPi;
        return p.y > q.y ? a : a + 360.0;
    }
    if (p.x > q.x) {
        if (p.y == q.y) {
            return 180.0;
        }
        return std::atan(static_cast<double>(up) / static_cast<double>(dx)) * 180.0 / kPi + 180.0;
    }
    if (p.y > q.y) {
        return 90.0;
    }
    if (p.y < q.y) {
        return 270.0;
    }
    return previous;
}

int ExteriorValue(const FigureState& state, int i) {
    const int row = i;
    const double d = state.BackwardAngle[row] - state.ForwardAngle[row];
    const double interior = d >= 0.0 ? std::floor(d + 0.5) : std::floor(d + 360.5);
    return 180 - static_cast<int>(interior);
}

int parseCaption(std::string_view caption) {
    std::size_t i = 0;
    while (i < caption.size() && caption[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < caption.size() && caption[i] == '-') {
        negative = true;
        ++i;
    }
    // No caption this program writes has more than four digits; a longer run of digits saturates
    // instead of overflowing.
    int value = 0;
    for (; i < caption.size() && caption[i] >= '0' && caption[i] <= '9'; ++i) {
        const int digit = caption[i] - '0';
        if (value > (INT_MAX - digit) / 10) {
            value = INT_MAX;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

namespace {

// Whether a number of 0 or more gets a blank in front, where a negative one has its minus sign.
enum class SignPlace { Blank, None };

Caption formatNumber(int value, SignPlace signPlace) {
    std::array<char, 16> buffer{};
    const int length =
        std::snprintf(buffer.data(), buffer.size(), signPlace == SignPlace::Blank && value >= 0 ? " %d" : "%d", value);
    return Caption(std::string_view(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0U));
}

}  // namespace

Caption formatReadout(int value) { return formatNumber(value, SignPlace::Blank); }
Caption formatClosingReadout(int value) { return formatNumber(value, SignPlace::None); }

void ComputeExteriorAngles(FigureState& state, ReadoutCaptions& captions) {
    const int n = state.VertexCount;
    if (n < kMinVertexCount || n > kMaxVertexCount) {
        return;
    }
    auto& forward = state.ForwardAngle;
    auto& backward = state.BackwardAngle;
    const auto N = static_cast<std::size_t>(n);

    forward[0] = EdgeDirection(state.vertex(0), state.vertex(1), forward[0]);
    // Vertex 0 looks back along the closing side, from the closing row to vertex n-1.
    backward[0] = EdgeDirection(state.vertex(n), state.vertex(n - 1), backward[0]);
    captions.rows[0] = formatReadout(ExteriorValue(state, 0));
    for (std::size_t i = 1; i < N; ++i) {
        const int vertex = static_cast<int>(i);
        backward[i] = EdgeDirection(state.vertex(vertex), state.vertex(vertex - 1), backward[i]);
        forward[i] = EdgeDirection(state.vertex(vertex), state.vertex(vertex + 1), forward[i]);
        captions.rows[i] = formatReadout(ExteriorValue(state, vertex));
    }
    captions.rows[kTotalRow].assign("360");

    // The last readout closes the total, so the rounding of the other vertices ends up there and the
    // column always adds up to the 360 shown beneath it.
    int sum = 0;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        sum += parseCaption(captions.rows[i].view());
    }
    captions.rows[N - 1] = formatClosingReadout(360 - sum);
}

}  // namespace geometry
