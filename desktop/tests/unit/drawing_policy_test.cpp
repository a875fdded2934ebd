// When the page is drawn without GL compositing: no GPU render node, or Mesa
// told to draw in software.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "webkitgtk/drawing_policy.hpp"

namespace {

namespace fs = std::filesystem;
using bantrel::desktop::gl_draws_in_software;
using bantrel::desktop::gtk_gl_setting;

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
    add("card0");                                         // a display controller alone renders nothing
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

// GTK's GL goes off only where it could only be software, and a setting of
// the user's own is kept.
TEST(GtkGl, TurnedOffOnlyForSoftwareAndNeverOverTheUsersSetting) {
    EXPECT_STREQ(gtk_gl_setting(true, nullptr), "disable");
    EXPECT_EQ(gtk_gl_setting(false, nullptr), nullptr);
    EXPECT_EQ(gtk_gl_setting(true, "always"), nullptr);
    EXPECT_EQ(gtk_gl_setting(true, ""), nullptr);
}

}  // namespace
