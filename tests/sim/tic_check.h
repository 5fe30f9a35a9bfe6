#pragma once

// Frame checks written from the distributor's rules, apart from the
// simulator's own frame builder.

#include <string>
#include <vector>

namespace test_tic {

// The groups of a frame, each from the character after LF to the one
// before CR.
inline std::vector<std::string> groups_of(const std::string& frame) {
    std::vector<std::string> groups;
    size_t at = 0;
    while ((at = frame.find('\n', at)) != std::string::npos) {
        const size_t end = frame.find('\r', at);
        if (end == std::string::npos)
            break;
        groups.push_back(frame.substr(at + 1, end - at - 1));
        at = end;
    }
    return groups;
}

// Historic: sum of label SP data; standard (has a TAB): sum of everything
// up to and with the TAB before the check character.
inline bool group_passes(const std::string& group) {
    if (group.size() < 3)
        return false;
    const bool standard = group.find('\t') != std::string::npos;
    const size_t summed = group.size() - (standard ? 1 : 2);
    unsigned sum = 0;
    for (size_t i = 0; i < summed; ++i)
        sum += static_cast<unsigned char>(group[i]);
    return group.back() == char((sum & 0x3F) + 0x20);
}

// The whole frames (STX .. ETX) of a byte stream.
inline std::vector<std::string> frames_of(const std::string& stream) {
    std::vector<std::string> frames;
    size_t start = 0;
    while ((start = stream.find('\x02', start)) != std::string::npos) {
        const size_t end = stream.find('\x03', start);
        if (end == std::string::npos)
            break;
        frames.push_back(stream.substr(start, end - start + 1));
        start = end;
    }
    return frames;
}

} // namespace test_tic
