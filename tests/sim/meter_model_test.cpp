/*
 * Checks the simulated meters at three levels. The tic group builders are checked for their check
 * characters. MeterModel frames are checked for each profile that parse_meter_profile accepts.
 * MeterSource is checked as it turns a spec string into a byte stream with a baud rate. Captured
 * frames in the folder named by DORVANEL_SHARED_FRAMES serve as a reference when present, and the
 * tests that need them skip otherwise. Frames are split into groups with groups_of, and each
 * group's check character is judged by group_passes.
 */
#include "sim/meter_model.h"
#include "sim/meter_source.h"
#include "sim/tic_frames.h"

#include "tic_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using test_tic::group_passes;
using test_tic::groups_of;

TEST(TicFrames, CheckCharactersOfTheDistributorExamples) {
    // A historic group is LF, label, space, data, space, check character, CR.
    EXPECT_EQ(tic::historic_group("IINST", "002"), "\nIINST 002 Y\r");
    EXPECT_EQ(tic::historic_group("ISOUSC", "45"), "\nISOUSC 45 ?\r");
    EXPECT_EQ(tic::standard_group("IRMS1", "002"), "\nIRMS1\t002\t0\r");
    // With a timestamp, a standard group carries it in its own field between label and data. Here
    // the data is empty, so two tabs come before the check character.
    EXPECT_EQ(tic::standard_group("DATE", "", "H081225223518"), "\nDATE\tH081225223518\t\tH\r");
}

// Every group of the captured frames beside the checkout has the check
// character that the frame builder would give it.
TEST(TicFrames, BuilderAgreesWithCapturedFrames) {
    // The folder comes from a compile-time definition. When no captures are there, the test is
    // skipped rather than failed.
    const std::filesystem::path folder = DORVANEL_SHARED_FRAMES;
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no captured frames at " << folder;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".bin" || name.find("noisy") != std::string::npos)
            continue; // the noisy capture holds a damaged group on purpose
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        for (const std::string& group : groups_of(bytes)) {
            SCOPED_TRACE(name + ": " + group);
            const size_t tab = group.find('\t');
            std::string rebuilt;
            if (tab != std::string::npos) {
                // A standard group here is label TAB [timestamp TAB] data TAB check, without LF
                // and CR. inner drops the label, its tab and the last two characters. For
                // "DATE\tH081225223518\t\tH" (21 characters, tab at 4) inner is the 14 characters
                // "H081225223518\t". The second tab is then at 13, which gives an empty data field
                // and that timestamp.
                const std::string inner = group.substr(tab + 1, group.size() - tab - 3);
                const size_t second = inner.find('\t');
                rebuilt = second == std::string::npos
                              ? tic::standard_group(group.substr(0, tab), inner)
                              : tic::standard_group(group.substr(0, tab), inner.substr(second + 1),
                                                    inner.substr(0, second));
            } else {
                // Historic groups have no tab. The first space ends the label, and the data stops
                // before the final space and check. For "IINST 002 Y" the space is at 5, and the
                // data is the 3 characters from 6.
                const size_t space = group.find(' ');
                rebuilt = tic::historic_group(group.substr(0, space),
                                              group.substr(space + 1, group.size() - space - 3));
            }
            // groups_of hands back each group without its LF and CR, so they are put back before
            // comparing with the builder's whole group.
            EXPECT_EQ(rebuilt, '\n' + group + '\r');
            ++checked;
        }
    }
    // More than 100 groups must have been checked, so an empty or wrongly filtered folder fails
    // instead of passing with nothing compared.
    EXPECT_GT(checked, 100);
}

// Missing parts of a spec take defaults: "historic" and "jaune" give Base and single phase.
// "historic-prod" and "jaune-tri" are refused as combinations, and an unknown word gives no
// profile at all.
TEST(MeterModel, ParsesProfiles) {
    struct Case {
        const char* spec;
        bool valid;
        TicMode mode;
        TariffOption option;
        bool threePhase;
    };
    for (const Case& c : {
             Case{"historic", true, TicMode::Historic, TariffOption::Base, false},
             Case{"historic-tempo-tri", true, TicMode::Historic, TariffOption::Tempo, true},
             Case{"standard-prod", true, TicMode::Standard, TariffOption::Producer, false},
             Case{"jaune", true, TicMode::Yellow, TariffOption::Base, false},
             Case{"historic-prod", false, {}, {}, false},
             Case{"jaune-tri", false, {}, {}, false},
             Case{"linky", false, {}, {}, false},
         }) {
        SCOPED_TRACE(c.spec);
        const auto profile = parse_meter_profile(c.spec);
        ASSERT_EQ(profile.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(profile->mode, c.mode);
        EXPECT_EQ(profile->option, c.option);
        EXPECT_EQ(profile->threePhase, c.threePhase);
    }
}

// The label must be followed at once by a space or a tab, so looking for "IINST" does not match an
// "IINST1" group.
bool has_group(const std::string& frame, const std::string& label) {
    for (const std::string& group : groups_of(frame)) {
        if (group.rfind(label, 0) == 0 &&
            (group[label.size()] == ' ' || group[label.size()] == '\t'))
            return true;
    }
    return false;
}

// Each profile runs for three frames. Every frame must start with STX and end with ETX, every
// group must pass its check, and every frame must hold the present labels and none of the absent
// ones.
TEST(MeterModel, EveryProfileSendsCheckedFramesWithItsGroups) {
    struct Case {
        const char* spec;
        std::vector<std::string> present, absent;
    };
    for (const Case& c : {
             Case{"historic-base",
                  {"ADCO", "OPTARIF", "ISOUSC", "BASE", "PTEC", "IINST", "PAPP"},
                  {"IINST1", "ADSC"}},
             Case{"historic-hc", {"HCHC", "HCHP"}, {"BASE"}},
             Case{"historic-ejp", {"EJPHN", "EJPHPM"}, {}},
             Case{"historic-tempo-tri",
                  {"BBRHCJB", "BBRHPJR", "DEMAIN", "IINST1", "IINST3", "IMAX2", "PPOT"},
                  {"IINST"}},
             Case{"historic-inactive", {"ADCO"}, {"OPTARIF"}},
             Case{"standard",
                  {"ADSC", "VTIC", "NGTF", "LTARF", "EASF01", "STGE", "IRMS1", "SINSTS"},
                  {"ADCO", "IRMS2", "EAIT"}},
             Case{"standard-prod-tri", {"EAIT", "SINSTI", "IRMS3", "URMS2", "SINSTS3"}, {}},
             Case{"standard-inactive", {"ADSC"}, {"NGTF"}},
             Case{"jaune", {"JAUNE", "ENERG"}, {"ADCO", "ADSC"}},
         }) {
        SCOPED_TRACE(c.spec);
        MeterModel model(*parse_meter_profile(c.spec), "021762000101");
        for (int n = 0; n < 3; ++n) {
            const std::string frame = model.nextFrame();
            ASSERT_EQ(frame.front(), '\x02');
            ASSERT_EQ(frame.back(), '\x03');
            for (const std::string& group : groups_of(frame))
                EXPECT_TRUE(group_passes(group)) << group;
            for (const std::string& label : c.present)
                EXPECT_TRUE(has_group(frame, label)) << label;
            for (const std::string& label : c.absent)
                EXPECT_FALSE(has_group(frame, label)) << label;
            // For the yellow profile, the other modes' labels must not appear anywhere in the
            // frame, not only as group labels.
            if (std::string(c.spec) == "jaune") {
                EXPECT_EQ(frame.find("ADCO"), std::string::npos);
                EXPECT_EQ(frame.find("ADSC"), std::string::npos);
            }
        }
    }
}

// One historic and one yellow frame are joined so that all labels can be looked up in one string.
// Only the first group with each label is measured.
TEST(MeterModel, GroupsHaveTheirWidths) {
    MeterModel historic(*parse_meter_profile("historic-hc"), "021762000101");
    MeterModel yellow(*parse_meter_profile("jaune"), "021762000102");
    const std::string frames = historic.nextFrame() + yellow.nextFrame();
    const std::pair<const char*, size_t> widths[] = {
        {"ADCO", 12}, {"OPTARIF", 4}, {"ISOUSC", 2}, {"HCHC", 9},   {"PTEC", 4},
        {"IINST", 3}, {"IMAX", 3},    {"PAPP", 5},   {"JAUNE", 26}, {"ENERG", 27}};
    for (const auto& [label, width] : widths) {
        SCOPED_TRACE(label);
        const size_t at = frames.find(std::string("\n") + label + ' ');
        ASSERT_NE(at, std::string::npos);
        // Data starts after LF, label and space. For ADCO found at position p, that is p+2+4, and
        // its 12 characters must end two before the CR (separator and check).
        const size_t data = at + 2 + std::string(label).size();
        EXPECT_EQ(frames.find('\r', data) - 2 - data, width); // data SP check CR
    }
}

// The data of a standard group, found by its label.
std::string standard_data(const std::string& frame, const std::string& label) {
    for (const std::string& group : groups_of(frame))
        if (group.rfind(label + '\t', 0) == 0)
            return group.substr(label.size() + 1,
                                group.find('\t', label.size() + 1) - label.size() - 1);
    return {};
}

// A producer draws nothing and injects its power: the current is the one
// that power implies at 230 V, rounded up, shared by the phases.
TEST(MeterModel, AProducersCurrentIsThatOfThePowerItInjects) {
    // Over 25 frames, each phase's current must be the smallest whole number of amps whose power
    // at 230 V reaches the per-phase share. For example, 1000 injected on three phases gives 333
    // per phase after integer division. That requires 2 A, since 460 >= 333 and 230 < 333.
    for (const auto& [spec, phases] :
         {std::pair{"standard-prod", 1}, std::pair{"standard-prod-tri", 3}}) {
        SCOPED_TRACE(spec);
        MeterModel model(*parse_meter_profile(spec), "021762000101");
        for (int n = 0; n < 25; ++n) {
            const std::string frame = model.nextFrame();
            const int injected = std::stoi(standard_data(frame, "SINSTI"));
            EXPECT_EQ(std::stoi(standard_data(frame, "SINSTS")), 0);
            for (int phase = 1; phase <= phases; ++phase) {
                const int current = std::stoi(standard_data(frame, "IRMS" + std::to_string(phase)));
                EXPECT_GT(current, 0);
                EXPECT_GE(current * 230, injected / phases);
                EXPECT_LT((current - 1) * 230, injected / phases);
            }
        }
    }
}

TEST(MeterModel, IndexGrowsFromFrameToFrame) {
    MeterModel model(*parse_meter_profile("historic-base"), "021762000101");
    // The index is the 9 characters that follow LF "BASE " (6 characters).
    const auto index = [](const std::string& frame) {
        const size_t at = frame.find("\nBASE ");
        return std::stoll(frame.substr(at + 6, 9));
    };
    const long long first = index(model.nextFrame());
    long long last = first;
    for (int n = 0; n < 20; ++n)
        last = index(model.nextFrame());
    // Only the first and the 21st frame are compared, so the index must have grown at some point,
    // not at each frame.
    EXPECT_GT(last, first);
}

// "file:PATH@RATE" plays the file's bytes over and over. Ten characters from this 4-byte file are
// two whole copies and then its first two bytes again.
TEST(MeterSource, FileIsPlayedInALoopAtItsBaudRate) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "meter_source_test.bin";
    std::ofstream(path, std::ios::binary) << "ab\x02z";
    std::string error;
    const auto source = MeterSource::create("file:" + path.string() + "@9600", "", error);
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->baudRate(), 9600);
    EXPECT_EQ(source->take(10), "ab\x02zab\x02zab");
    std::filesystem::remove(path);

    // A missing file and an unknown spec both fail to create a source. "none" creates a source
    // that yields no bytes. Generated standard and yellow meters take 9600 and 1200 baud.
    EXPECT_FALSE(MeterSource::create("file:/no/such/file", "", error));
    EXPECT_FALSE(MeterSource::create("compteur", "", error));
    const auto none = MeterSource::create("none", "", error);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->take(5), "");
    EXPECT_EQ(MeterSource::create("standard", "021762000101", error)->baudRate(), 9600);
    EXPECT_EQ(MeterSource::create("jaune", "021762000101", error)->baudRate(), 1200);
}

// Without a rate, a file plays at the rate of its first frame's mode: the
// captures beside the checkout are named h... (historic) and s... (standard).
TEST(MeterSource, FileWithoutRatePlaysAtItsFirstFramesRate) {
    const std::filesystem::path folder = DORVANEL_SHARED_FRAMES;
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no captured frames at " << folder;
    int checked = 0;
    std::string error;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".bin")
            continue;
        const auto source = MeterSource::create("file:" + entry.path().string(), "", error);
        ASSERT_TRUE(source) << error;
        // A capture whose name starts with 's' must play at 9600, and any other at 1200. More than
        // 10 captures must be found.
        EXPECT_EQ(source->baudRate(), name[0] == 's' ? 9600 : 1200) << name;
        ++checked;
    }
    EXPECT_GT(checked, 10);

    // An explicit rate wins over the one a standard capture's frames would give.
    const std::string standard = (folder / "s03_linkytic_test_two_groups.bin").string();
    EXPECT_EQ(MeterSource::create("file:" + standard + "@1200", "", error)->baudRate(), 1200);
}

} // namespace
