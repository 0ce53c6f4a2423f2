// Small numerical helpers of the catalogue generator.
#pragma once

#include <functional>
#include <span>
#include <vector>

namespace talvero::datakit {

// Least-squares polynomial of `degree` through the points, coefficients c0
// upward. The abscissae are scaled internally, so raw flows in m3/h are fine.
// Throws std::invalid_argument with fewer points than coefficients.
std::vector<double> fit_polynomial(std::span<const double> x, std::span<const double> y, int degree);

double evaluate(std::span<const double> c, double x);

// A root of f in [lo, hi] by bisection; f(lo) and f(hi) must differ in sign.
double bisect(const std::function<double(double)>& f, double lo, double hi);

}  // namespace talvero::datakit
