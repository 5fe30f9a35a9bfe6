/*
 * Builds tele-information text: each group's check character is computed over its summed part,
 * which is then wrapped in LF and CR, and frame encloses the joined groups in STX and ETX.
 */
#include "sim/tic_frames.h"

namespace tic {

char check_character(std::string_view summed) {
    unsigned sum = 0;
    for (char c : summed)
        sum += static_cast<unsigned char>(c);
    // For "AB": 65+66=131, 131 AND 0x3F is 3, plus 0x20 gives 0x23, '#'.
    return char((sum & 0x3F) + 0x20);
}

std::string historic_group(std::string_view label, std::string_view data) {
    std::string summed = std::string(label) + SP + std::string(data);
    return LF + summed + SP + check_character(summed) + CR;
}

std::string standard_group(std::string_view label, std::string_view data, std::string_view stamp) {
    std::string summed = std::string(label) + HT;
    if (!stamp.empty())
        summed += std::string(stamp) + HT;
    summed += std::string(data) + HT;
    return LF + summed + check_character(summed) + CR;
}

std::string frame(std::string_view groups) {
    return STX + std::string(groups) + ETX;
}

} // namespace tic
