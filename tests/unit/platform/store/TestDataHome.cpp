// Points the system data folder of the whole test program at a fresh temporary folder, so no
// test (here or in a scene test that saves a world or the preferences without choosing a
// folder) ever reads or writes a player's real files. Removed when the tests end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store/Files.h"

namespace {

class TestDataHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "blockyard-home-XXXXXX").string();
    if (char* made = ::mkdtemp(tmpl.data())) {
      home_ = made;
      ::setenv("XDG_DATA_HOME", home_.c_str(), 1);
    }
    by::Paths::ResetForTest();
  }
  void TearDown() override {
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
  }

 private:
  std::string home_;
};

[[maybe_unused]] ::testing::Environment* const g_home =
    ::testing::AddGlobalTestEnvironment(new TestDataHome);

}  // namespace
