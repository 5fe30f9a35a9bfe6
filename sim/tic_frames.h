#pragma once

// Tele-information frames as the meters send them: STX, groups, ETX.
//
//   historic group:  LF label SP data SP check CR
//                    check over "label SP data"
//   standard group:  LF label HT [stamp HT] data HT check CR
//                    check over "label HT [stamp HT] data HT"
//   check = (sum of the byte codes AND 0x3F) + 0x20

#include <string>
#include <string_view>

namespace tic {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char LF = 0x0A;
constexpr char CR = 0x0D;
constexpr char SP = 0x20;
constexpr char HT = 0x09;

char check_character(std::string_view summed);
std::string historic_group(std::string_view label, std::string_view data);
std::string standard_group(std::string_view label, std::string_view data,
                           std::string_view stamp = {});
std::string frame(std::string_view groups);

} // namespace tic
