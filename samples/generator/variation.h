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
    /// `stream` keeps the draws of one page's parts (data, layout, photo) apart from each other.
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

}  // namespace samples
