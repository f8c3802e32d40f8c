#pragma once
// The minor coordinate of a line whose ends are whole (or whole multiples of a fixed fraction),
// computed exactly from one major pixel to the next: the quotient floor(N / D) of a numerator N that
// grows by the same step at every pixel, |step| ≤ D, so that the quotient moves by one at most. The
// remainder is carried along, and each pixel costs an addition and a comparison instead of a
// division.

namespace render {

class ExactLineStep {
public:
    // The quotient floor(numerator / denominator), denominator > 0, at the first pixel.
    ExactLineStep(long long numerator, long long denominator, long long step)
        : quotient_(numerator / denominator),
          remainder_(numerator % denominator),
          denominator_(denominator),
          step_(step) {
        if (remainder_ < 0) {
            --quotient_;
            remainder_ += denominator;
        }
    }

    long long quotient() const { return quotient_; }

    // To the next major pixel; returns the change of the quotient: −1, 0 or 1.
    int advance() {
        remainder_ += step_;
        if (remainder_ >= denominator_) {
            remainder_ -= denominator_;
            ++quotient_;
            return 1;
        }
        if (remainder_ < 0) {
            remainder_ += denominator_;
            --quotient_;
            return -1;
        }
        return 0;
    }

private:
    long long quotient_;
    long long remainder_;  // 0 ≤ remainder < denominator
    long long denominator_;
    long long step_;
};

// floor(numerator / denominator) for denominator > 0.
inline long long floorDivide(long long numerator, long long denominator) {
    const long long quotient = numerator / denominator;
    return quotient - (numerator % denominator < 0 ? 1 : 0);
}

}  // namespace render
