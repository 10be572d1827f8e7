// The key-value store and window-placement files: formats, round trips and
// damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "shell/plugins/kv_store.h"
#include "shell/plugins/window_state.h"

namespace kova::shell {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder named after the process id and the running test, so tests running side
// by side in separate processes do not share files.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kova-files-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left under the same name.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A missing file reads as an empty string, so comparing with expected text also fails when the
  // file was never written.
  static std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a store
  // opens the file.
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

  fs::path folder_;
};

TEST_F(TempFolder, StoreRoundTripWritesTwoSpaceJson) {
  // The folder "sub" does not exist yet, so save() has to create it as well as the file.
  const auto file = folder_ / "sub" / "store.json";
  {
    KvStore store(file);
    EXPECT_FALSE(store.get("a").has_value());
    EXPECT_FALSE(fs::exists(file));  // reading never creates the file
    store.set("a", "x");
    store.set("b", 2);
    ASSERT_TRUE(store.save().ok());
  }
  EXPECT_EQ(read(file), "{\n  \"a\": \"x\",\n  \"b\": 2\n}");
  // The first store is gone by now, so this one can only know what reached the disk.
  KvStore reopened(file);
  EXPECT_EQ(*reopened.get("a"), "x");
  reopened.remove("a");
  reopened.remove("a");  // deleting an absent key is fine
  ASSERT_TRUE(reopened.save().ok());
  EXPECT_EQ(read(file), "{\n  \"b\": 2\n}");
}

TEST_F(TempFolder, DamagedStoreFilesReadAsEmptyAndAreRewrittenWellFormed) {
  // A syntax error, two valid documents that are not objects, and an empty file.
  for (const std::string damaged : {"{not json", "[1, 2]", "\"text\"", ""}) {
    const auto file = folder_ / "damaged.json";
    write(file, damaged);
    KvStore store(file);
    EXPECT_FALSE(store.get("session_id").has_value()) << damaged;
    store.set("k", true);
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(read(file), "{\n  \"k\": true\n}") << damaged;
  }
}

TEST_F(TempFolder, FailedSaveKeepsTheValueInMemoryAndTheFileUnchanged) {
  const auto blocked = folder_ / "blocked";
  // A regular file where the parent folder should be makes the save fail whatever rights the test
  // runs with.
  write(blocked, "a file where a folder should be");
  KvStore store(blocked / "store.json");
  store.set("k", 1);
  EXPECT_FALSE(store.save().ok());
  EXPECT_EQ(*store.get("k"), 1);
  EXPECT_EQ(read(blocked), "a file where a folder should be");
}

TEST_F(TempFolder, StoreSavesItselfShortlyAfterTheLastChange) {
  const auto file = folder_ / "auto.json";
  KvStore store(file, std::chrono::milliseconds(20));
  store.set("k", "v");
  // Polls for up to 200 times 10 ms, about two seconds, and stops as soon as the file exists. No
  // save() is called: only the store's own 20 ms delay can write it.
  for (int i = 0; i < 200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(read(file), "{\n  \"k\": \"v\"\n}");
}

TEST_F(TempFolder, WindowStateFileHasTheFixedMemberOrder) {
  WindowStates states;
  // The six numbers all differ, so two swapped members would show in the text.
  states["main"] = WindowPlacement{1280, 800, -5, 40, 10, 20, true, false, false, false};
  const auto file = folder_ / kWindowStateFile;
  ASSERT_TRUE(write_window_states(file, states).ok());
  EXPECT_EQ(read(file),
            "{\n  \"main\": {\n    \"width\": 1280,\n    \"height\": 800,\n    \"x\": -5,\n    \"y\": 40,\n"
            "    \"prev_x\": 10,\n    \"prev_y\": 20,\n    \"maximized\": true,\n    \"visible\": false,\n"
            "    \"decorated\": false,\n    \"fullscreen\": false\n  }\n}");
  const auto back = read_window_states(file);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back.at("main").x, -5);
  EXPECT_TRUE(back.at("main").maximized);
}

TEST_F(TempFolder, DamagedWindowStateReadsAsNothingSaved) {
  const auto file = folder_ / kWindowStateFile;
  // The outer closing brace is missing, so the text as a whole is not JSON.
  write(file, "{\"main\": {\"width\": 10}");
  EXPECT_TRUE(read_window_states(file).empty());
  // one bad member does not spoil the others
  write(file, R"({"main": {"width": -1, "height": 1, "x": 0, "y": 0, "prev_x": 0, "prev_y": 0, "maximized": false,
                  "visible": true, "decorated": false, "fullscreen": false},
                 "toast-overlay": {"width": 360, "height": 200, "x": 1540, "y": 860, "prev_x": 0, "prev_y": 0,
                  "maximized": false, "visible": false, "decorated": false, "fullscreen": false}})");
  // The width of -1 costs "main" its entry, while "toast-overlay" beside it is still read.
  const auto states = read_window_states(file);
  EXPECT_FALSE(states.contains("main"));
  ASSERT_TRUE(states.contains("toast-overlay"));
  EXPECT_EQ(states.at("toast-overlay").x, 1540);
}

}  // namespace
}  // namespace kova::shell
