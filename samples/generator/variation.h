#pragma once
// The dice the varied pages are drawn with: one seed gives the same page on every machine, so
// every draw goes through these few functions and no library distribution.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>

namespace samples {

class Dice {
public:
    /// `stream` keeps the draws of a page's document, layout and photo apart from each other.
    Dice(std::uint64_t seed, unsigned stream);

    int between(int lo, int hi);  ///< lo..hi inclusive
    double uniform(double lo, double hi);
    bool chance(double p);
    double normal();  ///< standard normal
    std::uint64_t next() { return rng_(); }
    const QString& pick(const QStringList& list);

private:
    std::mt19937_64 rng_;
};

/// The faces of a page: labels and data may each be serif or sans, numbers sometimes mono.
struct PageFonts {
    QString label_family, data_family, number_family;
    double label_mm = 2.8, data_mm = 2.8;
};

PageFonts vary_fonts(Dice& dice);

/// Widths of `n` columns filling `total` mm, each its `base` share of the whole times a jitter.
void spread_columns(Dice& dice, const double* base, int n, double total, double* out);

enum class SealOver { none, seller, total };

/// Where a page's seal is pressed: over the seller's name or the total, a little off the spot.
struct SealPlace {
    SealOver over = SealOver::seller;
    double dx = 0, dy = 0;  ///< mm
};

SealPlace vary_seal(Dice& dice);

}  // namespace samples
