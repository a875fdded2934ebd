// What the window remembers: the stored text, read back whatever happened to
// it, the file replaced whole, and the zoom steps.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bantrel/testing/temp_dir.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "state/state_file.hpp"
#include "state/window_state.hpp"
#include "state/zoom.hpp"

namespace {

namespace desktop = bantrel::desktop;
using desktop::WindowState;

// These lie within kBounds, so a case that falls back to them sees them unchanged by the clamping.
const WindowState kDefaults{.size = {800, 600}, .maximized = false, .zoom = 1.0};
const desktop::WindowBounds kBounds{.minimum = {480, 360}, .maximum = {16384, 16384}};

WindowState read(std::string_view text) { return desktop::read_window_state(text, kDefaults, kBounds); }

TEST(WindowState, RoundTrips) {
    for (const WindowState& state : {WindowState{{1024, 700}, true, 1.25}, WindowState{{480, 360}, false, 0.33},
                                     WindowState{{16384, 16384}, false, 5.0}})
        EXPECT_EQ(read(desktop::write_window_state(state)), state);
}

// Once the text parses as an object, each member is judged alone: a wrong type gives that member's
// default, and a number out of range is brought to the nearest bound. So a width of 100 becomes
// 480, and 1023.6 is rounded to 1024. Text cut short loses even the width that came through whole.
// Converting 1e308 straight to an integer would be undefined, so the bounds have to apply before
// that.
TEST(WindowState, DamagedTextKeepsWhatIsUsableAndDefaultsTheRest) {
    struct {
        const char* text;
        WindowState expected;
    } cases[] = {
        {"", kDefaults},
        {"not json", kDefaults},
        {"[1024, 700]", kDefaults},
        {"null", kDefaults},
        {R"({"width": 1024, "height": )", kDefaults},
        {R"({"width": 1024})", {{1024, 600}, false, 1.0}},
        {R"({"width": "1024", "height": true, "maximized": 1, "zoom": null})", kDefaults},
        {R"({"maximized": true, "zoom": 2})", {{800, 600}, true, 2.0}},
        {R"({"width": 1e308, "height": -1e308})", {{16384, 360}, false, 1.0}},
        {R"({"width": 100, "height": 99999999999})", {{480, 16384}, false, 1.0}},
        {R"({"width": 1023.6, "height": 700.2})", {{1024, 700}, false, 1.0}},
        {R"({"zoom": 1e-300})", {{800, 600}, false, desktop::kMinZoom}},
        {R"({"zoom": 1000})", {{800, 600}, false, desktop::kMaxZoom}},
        {R"({"zoom": -2})", {{800, 600}, false, desktop::kMinZoom}},
        {R"({"width": {"width": 900}})", kDefaults},
        {R"({"a": [[[[[[[[[[1]]]]]]]]]], "width": 900})", kDefaults},  // nested past the bound
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
}

// The text is well formed and its width usable, so only its length can be what yields the
// defaults.
TEST(WindowState, OversizedTextIsNotRead) {
    std::string text = R"({"width": 1024, "pad": ")";
    // The padding alone fills the limit, and the text around it takes the total past it.
    text.append(desktop::kMaxWindowStateBytes, 'x');
    text += "\"}";
    EXPECT_EQ(read(text), kDefaults);
}

// NaN compares false with everything, so an ordinary clamp can let it through; it has to be caught
// separately and becomes 1.0.
TEST(WindowState, DefaultsOutsideTheBoundsAreBroughtIntoThem) {
    const WindowState tiny{.size = {10, 10}, .zoom = std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(desktop::read_window_state("", tiny, kBounds), (WindowState{{480, 360}, false, 1.0}));
}

// A zoom within rounding noise of a step counts as that step: from 1.1000001, zooming out gives
// 1.0, not 1.1. Out of range, 0.01 is first raised to 0.25, so zooming in gives 0.33 and zooming
// out stays at 0.25. NaN is treated as 1.0.
TEST(Zoom, StepsLikeABrowserAndStopsAtTheEnds) {
    struct {
        double from;
        double in;
        double out;
    } cases[] = {
        {1.0, 1.1, 0.9},        {1.1, 1.25, 1.0},
        {1.1000001, 1.25, 1.0},  // rounding noise from the web view is the same step
        {1.2, 1.25, 1.1},        // between steps: to the nearest on each side
        {0.25, 0.33, 0.25},     {5.0, 5.0, 4.0},
        {0.01, 0.33, 0.25},  // out of range: clamped first
        {99.0, 5.0, 4.0},       {std::nan(""), 1.1, 0.9},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(desktop::zoom_in(c.from), c.in) << c.from;
        EXPECT_DOUBLE_EQ(desktop::zoom_out(c.from), c.out) << c.from;
    }
}

TEST(StateFile, WritesWholeFilesPrivatelyAndReadsThemBack) {
    bantrel::test::TempDir dir;
    // The folder "new" doesn't exist yet, so the first write has to create it; the second write
    // replaces a file already there.
    const std::filesystem::path file = std::filesystem::path(dir.path()) / "new" / "state.json";
    ASSERT_TRUE(desktop::write_file_atomically(file, "first"));
    ASSERT_TRUE(desktop::write_file_atomically(file, "second"));
    EXPECT_EQ(desktop::read_small_file(file, 100), "second");

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST(StateFile, ReadsOnlySmallRegularFiles) {
    bantrel::test::TempDir dir;
    const std::string file = dir.file("state.json");
    ASSERT_TRUE(desktop::write_file_atomically(file, std::string(101, 'x')));
    // The limit is inclusive. One byte over it gives no value at all, not the first 100 bytes.
    EXPECT_EQ(desktop::read_small_file(file, 101), std::string(101, 'x'));
    EXPECT_EQ(desktop::read_small_file(file, 100), std::nullopt);
    EXPECT_EQ(desktop::read_small_file(dir.file("missing"), 100), std::nullopt);
    EXPECT_EQ(desktop::read_small_file(dir.path(), 100), std::nullopt);
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a plain open would hang the test.
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(desktop::read_small_file(pipe, 100), std::nullopt);  // and does not wait for a writer
}

TEST(StateFile, AFailedReplacementSaysSoAndLeavesNoTemporaryFile) {
    bantrel::test::TempDir dir;
    // A folder with contents in the file's place cannot be renamed over.
    const std::filesystem::path blocked = std::filesystem::path(dir.path()) / "state.json";
    std::filesystem::create_directories(blocked / "inside");
    auto written = desktop::write_file_atomically(blocked, "new");
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().starts_with("cannot replace ")) << written.error();
    // The failed write must leave what stood there before untouched.
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    // The one entry is the blocking folder itself; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
