// When the page is drawn without GL compositing: no GPU render node, or Mesa
// told to draw in software.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "window/software_gl.hpp"

namespace {

namespace fs = std::filesystem;
using bantrel::desktop::gl_draws_in_software;
using bantrel::desktop::software_gl_plan;

class DriFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("dri-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void add(const char* name) { std::ofstream(dir_ / name).put('\0'); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

TEST_F(DriFolder, SoftwareWithoutARenderNode) {
    EXPECT_TRUE(gl_draws_in_software(dir() + "/missing", nullptr));
    EXPECT_TRUE(gl_draws_in_software(dir(), nullptr));  // empty
    add("card0");                                       // a display controller alone renders nothing
    EXPECT_TRUE(gl_draws_in_software(dir(), nullptr));
    add("renderD128");
    EXPECT_FALSE(gl_draws_in_software(dir(), nullptr));
}

TEST_F(DriFolder, MesaToldToDrawInSoftwareWinsOverAGpu) {
    add("renderD128");
    const std::pair<const char*, bool> values[] = {
        {"", false}, {"0", false}, {"false", false}, {"FALSE", false}, {"1", true}, {"true", true}, {"yes", true},
    };
    for (const auto& [value, software] : values) EXPECT_EQ(gl_draws_in_software(dir(), value), software) << value;
}

// Only where GL is software and the WebKitGTK is one known to draw without
// GL in the window's process; a GL set-up of the user's own is left alone.
TEST(SoftwareGlPlan, OnlyForSoftwareOnAKnownWebKitAndNeverOverTheUsersSetUp) {
    const struct {
        bool software, known;
        const char *gdk_gl, *egl_files;
        bool changes;
    } cases[] = {
        {true, true, nullptr, nullptr, true},
        {false, true, nullptr, nullptr, false},
        {true, false, nullptr, nullptr, false},
        {true, true, "always", nullptr, false},
        {true, true, "", nullptr, false},
        {true, true, nullptr, "/usr/share/glvnd/egl_vendor.d/10_nvidia.json", false},
    };
    for (const auto& c : cases) {
        const auto plan = software_gl_plan(c.software, c.known, c.gdk_gl, c.egl_files);
        EXPECT_EQ(plan.hide_egl, c.changes);
        if (c.changes)
            EXPECT_STREQ(plan.gdk_gl, "disable");
        else
            EXPECT_EQ(plan.gdk_gl, nullptr);
    }
}

}  // namespace
