/*
 * Turns a seeded 64-bit generator into ranges, chances and picks, and uses these to vary a page's
 * fonts, column widths and seal position. Each helper advances the Dice it is given, so the order
 * of calls decides the result.
 */
#include "variation.h"

#include <cmath>

#include "canvas.h"

namespace samples {

Dice::Dice(std::uint64_t seed, unsigned stream) {
    // seed_seq keeps 32 bits of each value, so the seed goes in as two halves.
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32), stream};
    rng_.seed(seq);
}

int Dice::between(int lo, int hi) {
    return lo + static_cast<int>(rng_() % static_cast<std::uint64_t>(hi - lo + 1));
}

double Dice::uniform(double lo, double hi) {
    // The top 53 bits over 2^53 give a fraction below 1, so chance(0) is never true and chance(1)
    // is certain.
    return lo + (hi - lo) * static_cast<double>(rng_() >> 11) / 9007199254740992.0;  // 2^53
}

bool Dice::chance(double p) { return uniform(0, 1) < p; }

double Dice::normal() {
    // Box–Muller: two uniforms, one normal; the guard keeps log away from zero.
    const double u = std::max(uniform(0, 1), 1e-12), v = uniform(0, 1);
    return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
}

// The list must not be empty: between would then divide by a range of 0.
const QString& Dice::pick(const QStringList& list) { return list[between(0, static_cast<int>(list.size()) - 1)]; }

PageFonts vary_fonts(Dice& dice) {
    PageFonts f;
    f.label_family = dice.chance(0.6) ? SERIF_FAMILY : SANS_FAMILY;
    f.data_family = dice.chance(0.5) ? SERIF_FAMILY : SANS_FAMILY;
    f.number_family = dice.chance(0.25) ? MONO_FAMILY : f.data_family;
    f.label_mm = dice.uniform(2.4, 3.1);
    f.data_mm = dice.uniform(2.4, 3.3);
    return f;
}

void spread_columns(Dice& dice, const double* base, int n, double total, double* out) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += out[i] = base[i] * dice.uniform(0.85, 1.15);
    // Scaling by the jittered sum restores the total: 0.9 and 1.1 over 100 mm become 45 and 55.
    for (int i = 0; i < n; ++i) out[i] *= total / sum;
}

SealPlace vary_seal(Dice& dice) {
    SealPlace s;
    s.over = static_cast<SealOver>(dice.between(0, 2));
    s.dx = dice.uniform(-10, 10);
    s.dy = dice.uniform(-4, 4);
    return s;
}

}  // namespace samples
