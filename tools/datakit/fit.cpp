#include "fit.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace talvero::datakit {

std::vector<double> fit_polynomial(std::span<const double> x, std::span<const double> y, int degree)
{
    const std::size_t n = static_cast<std::size_t>(degree) + 1;
    if (degree < 0 || x.size() != y.size() || x.size() < n)
        throw std::invalid_argument("too few points for the polynomial fit");
    double scale = 0;
    for (double v : x) scale = std::max(scale, std::abs(v));
    if (scale == 0) scale = 1;
    // Normal equations on the scaled abscissa t = x / scale, solved by
    // Gaussian elimination with partial pivoting; the systems are at most 6x6.
    std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double t = x[k] / scale;
        std::vector<double> pw(2 * n, 1.0);
        for (std::size_t i = 1; i < pw.size(); ++i) pw[i] = pw[i - 1] * t;
        for (std::size_t r = 0; r < n; ++r) {
            for (std::size_t c = 0; c < n; ++c) m[r][c] += pw[r + c];
            m[r][n] += pw[r] * y[k];
        }
    }
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
        if (std::abs(m[pivot][col]) < 1e-300) throw std::invalid_argument("degenerate polynomial fit");
        std::swap(m[col], m[pivot]);
        for (std::size_t r = 0; r < n; ++r) {
            if (r == col) continue;
            const double f = m[r][col] / m[col][col];
            for (std::size_t c = col; c <= n; ++c) m[r][c] -= f * m[col][c];
        }
    }
    std::vector<double> coef(n);
    for (std::size_t i = 0; i < n; ++i) coef[i] = m[i][n] / m[i][i] / std::pow(scale, static_cast<double>(i));
    return coef;
}

double evaluate(std::span<const double> c, double x)
{
    double v = 0;
    for (std::size_t i = c.size(); i-- > 0;) v = v * x + c[i];
    return v;
}

double bisect(const std::function<double(double)>& f, double lo, double hi)
{
    double flo = f(lo);
    for (int i = 0; i < 200 && hi - lo > 1e-12 * std::max(1.0, std::abs(hi)); ++i) {
        const double mid = 0.5 * (lo + hi);
        const double fm = f(mid);
        if ((fm < 0) == (flo < 0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

}  // namespace talvero::datakit
