// Computes the tables of powers.h at compile time.
#include "cvtas/powers.h"

#include "cvtas/long_power.h"

namespace tavrun::cvtas {

constexpr decltype(fine_powers) fine_powers =
    tabulate(power_range<min_fine_power, max_fine_power>,
             [](const LongPower& power) { return power.rounded_up<2>(); });

constexpr decltype(coarse_powers) coarse_powers =
    tabulate(power_range<min_coarse_power, max_coarse_power, coarse_step>,
             [](const LongPower& power) { return power.rounded_up<3>(); });

}  // namespace tavrun::cvtas
