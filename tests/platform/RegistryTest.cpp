/*
 * Exercises Registry's ReadString and WriteString against store files under a TemporaryConfig per
 * test. It covers the escaped text format and system stores that fill gaps in the user store. It
 * checks that damaged or oversized stores read as empty and are set aside whole only once a new
 * store is written. It also covers writes cut short by size, descriptor and file size limits or
 * racing other writers. ReadText and WriteText reach the store file directly so a test can plant
 * bytes and compare them, and Asides and Leftovers list what writes leave beside the store.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Registry.h"
#include "tests/support/TemporaryConfig.h"

namespace {

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// Worked through the expected line: every backslash is doubled, tab, newline and carriage return
// become \t, \n and \r, and raw tabs separate key, name and value before a closing newline. So the
// value's closing backslash and t are stored as \\t, three characters, while its real tab becomes
// the two characters \t.
TEST(Registry, ValuesRoundTripWithEveryCharacterThatNeedsEscaping) {
  TemporaryConfig config;
  const std::string key = "Software\\Quillmore\\Recent Directories\\";
  const std::string odd = "tab\there\nline\r\\end\\t";
  // An unset value reads as no value at all, not as an empty string.
  EXPECT_FALSE(Registry::ReadString(key, "x").has_value());
  ASSERT_TRUE(Registry::WriteString(key, "x", odd));
  ASSERT_TRUE(Registry::WriteString(key, "", "default"));
  ASSERT_TRUE(Registry::WriteString("Software\\Quillmore\\Other", "x", "other"));
  EXPECT_EQ(Registry::ReadString(key, "x"), odd);
  EXPECT_EQ(Registry::ReadString(key, ""), "default");
  EXPECT_EQ(Registry::ReadString("Software\\Quillmore\\Other", "x"), "other");
  const std::string text = ReadText(config.UserStore());
  EXPECT_NE(
      text.find("Software\\\\Quillmore\\\\Recent Directories\\\\\tx\ttab\\there\\nline\\r\\\\end\\\\t\n"),
      std::string::npos)
      << text;
}

TEST(Registry, SystemStoresAnswerWhatTheUserStoreLacks) {
  TemporaryConfig config;
  // The # line is a comment, and the empty field between the two tabs is the empty name; once the
  // user store holds that name, its value wins.
  WriteText(config.SystemStore(),
            "# provided by the installer\nSoftware\\\\Quillmore\\\\Default Settings\t\t/opt/presets\n");
  EXPECT_EQ(Registry::ReadString("Software\\Quillmore\\Default Settings", ""), "/opt/presets");
  ASSERT_TRUE(Registry::WriteString("Software\\Quillmore\\Default Settings", "", "/home/me/presets"));
  EXPECT_EQ(Registry::ReadString("Software\\Quillmore\\Default Settings", ""), "/home/me/presets");
}

// The copies the writes set aside, oldest name first.
std::vector<std::filesystem::path> Asides(const TemporaryConfig& config) {
  std::vector<std::filesystem::path> asides;
  for (const auto& entry : std::filesystem::directory_iterator(config.UserStore().parent_path())) {
    if (entry.path().filename().string().rfind("registry.corrupt.", 0) == 0) asides.push_back(entry.path());
  }
  std::sort(asides.begin(), asides.end());
  return asides;
}

// A valid store of about the given size.
std::string ValidStore(size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i)
    text += "Software\\\\Quillmore\\\\A\tv" + std::to_string(i) + "\tvalue\n";
  return text;
}

TEST(Registry, AStoreThatCannotBeReadReadsAsEmptyAndIsSetAsideWholeNeverOverwritten) {
  struct Case {
    const char* name;
    std::string text;
  };
  // One damaged line, a valid store past kMaxStoreSize, and 20 << 20 bytes, 20 MiB; each case
  // makes the whole store unreadable.
  const Case cases[] = {
      {"a line without tabs", "Software\\\\Quillmore\\\\A\tx\tkept\nthis line has no tabs\n"},
      {"over the store's limit", ValidStore(Registry::kMaxStoreSize + 1)},
      {"over the settings files' limit", ValidStore((size_t{20} << 20))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryConfig config;
    std::filesystem::create_directories(config.UserStore().parent_path());
    WriteText(config.UserStore(), c.text);
    // Even the well-formed x line reads as missing: a damaged store counts as empty, not partly
    // read.
    EXPECT_FALSE(Registry::ReadString("Software\\Quillmore\\A", "x").has_value());
    EXPECT_FALSE(Registry::ReadString("Software\\Quillmore\\A", "v0").has_value());
    // The write succeeds and builds the new store from nothing, so A's values stay missing
    // afterwards.
    ASSERT_TRUE(Registry::WriteString("Software\\Quillmore\\B", "y", "new"));
    EXPECT_EQ(Registry::ReadString("Software\\Quillmore\\B", "y"), "new");
    EXPECT_FALSE(Registry::ReadString("Software\\Quillmore\\A", "v0").has_value());
    const auto asides = Asides(config);
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_TRUE(ReadText(asides[0]) == c.text) << "the copy set aside differs";
    // A second bad store keeps the first copy, even when set aside within the same second.
    WriteText(config.UserStore(), c.text);
    ASSERT_TRUE(Registry::WriteString("Software\\Quillmore\\B", "y", "newer"));
    EXPECT_EQ(Asides(config).size(), 2u);
  }
  TemporaryConfig config;
  // Each of these system-store texts makes the whole store unreadable, so a/b goes unanswered.
  // They hold an unknown escape, a fourth field, a lone trailing backslash and an embedded NUL;
  // the last string's length is given so the NUL stays in it.
  for (const std::string& bad : {std::string("a\tb\tc\\q\n"), std::string("a\tb\tc\td\n"),
                                 std::string("a\tb\tc\\"), std::string("a\tb\tc\0\n", 7)}) {
    WriteText(config.SystemStore(), bad);
    EXPECT_FALSE(Registry::ReadString("a", "b").has_value()) << bad;
  }
}

TEST(Registry, AnythingButAFileInTheStoresPlaceIsLeftAloneAndWritesFail) {
  TemporaryConfig config;
  // A directory at the store's path makes the write fail and is neither removed nor set aside.
  std::filesystem::create_directories(config.UserStore());
  EXPECT_FALSE(Registry::WriteString("k", "n", "v"));
  EXPECT_TRUE(std::filesystem::is_directory(config.UserStore()));
  std::filesystem::remove(config.UserStore());
  // A FIFO is neither waited on nor replaced.
  ASSERT_EQ(mkfifo(config.UserStore().c_str(), 0600), 0);
  EXPECT_FALSE(Registry::ReadString("k", "n").has_value());
  EXPECT_FALSE(Registry::WriteString("k", "n", "v"));
  EXPECT_TRUE(std::filesystem::is_fifo(config.UserStore()));
  EXPECT_TRUE(Asides(config).empty());
}

TEST(Registry, AStoreUpToTheLimitIsReadAndNoWriteMakesOneLarger) {
  TemporaryConfig config;
  std::filesystem::create_directories(config.UserStore().parent_path());
  // With L valid bytes, kMaxStoreSize - L - 1 hashes and a newline bring the text to the limit
  // exactly. ValidStore overshoots by less than one short line, well within the 100 bytes left.
  std::string text = ValidStore(Registry::kMaxStoreSize - 100);
  text += std::string(Registry::kMaxStoreSize - text.size() - 1, '#') + "\n";  // a comment up to the limit
  ASSERT_EQ(text.size(), Registry::kMaxStoreSize);
  WriteText(config.UserStore(), text);
  EXPECT_EQ(Registry::ReadString("Software\\Quillmore\\A", "v0"), "value");
  ASSERT_TRUE(Registry::WriteString("Software\\Quillmore\\A", "v0", "changed"));
  EXPECT_EQ(Registry::ReadString("Software\\Quillmore\\A", "v0"), "changed");
  const std::string kept = ReadText(config.UserStore());
  // A value as long as the limit on its own cannot fit, so the write fails, the store's bytes stay
  // as they were and nothing is set aside.
  EXPECT_FALSE(
      Registry::WriteString("Software\\Quillmore\\A", "big", std::string(Registry::kMaxStoreSize, 'x')));
  EXPECT_EQ(ReadText(config.UserStore()), kept);
  EXPECT_TRUE(Asides(config).empty());
}

// The files beside the store other than the store and its lock: copies set aside, temporaries.
std::vector<std::string> Leftovers(const TemporaryConfig& config) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(config.UserStore().parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name != "registry" && name != "registry.lock") names.push_back(name);
  }
  return names;
}

// Lowers the soft limit on descriptors for the object's lifetime so that exactly `free` more can be
// opened, whatever the test framework and the sanitizers hold open.
class FreeDescriptors {
 public:
  // lowest is the first free descriptor number, found by opening and closing one. Starting at
  // lowest + free, the soft limit rises one at a time until Openable finds free openings, since
  // numbers above lowest may be taken. For example, lowest 5, free 2 and descriptor 6 in use stop
  // at a limit of 8. The loop stops before the saved soft limit.
  explicit FreeDescriptors(int free) {
    getrlimit(RLIMIT_NOFILE, &mSaved);
    const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(lowest);
    for (rlim_t limit = static_cast<rlim_t>(lowest + free); limit < mSaved.rlim_cur; ++limit) {
      const rlimit lowered{limit, mSaved.rlim_max};
      setrlimit(RLIMIT_NOFILE, &lowered);
      if (Openable() >= free) return;
    }
  }
  ~FreeDescriptors() { setrlimit(RLIMIT_NOFILE, &mSaved); }
  FreeDescriptors(const FreeDescriptors&) = delete;
  FreeDescriptors& operator=(const FreeDescriptors&) = delete;

  // Counts how many descriptors can still be opened, up to 8, and closes them all again so the
  // count leaves nothing open.
  static int Openable() {
    std::vector<int> opened;
    opened.reserve(8);
    while (opened.size() < 8) {
      const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd < 0) break;
      opened.push_back(fd);
    }
    for (int fd : opened) close(fd);
    return static_cast<int>(opened.size());
  }

 private:
  rlimit mSaved{};
};

// A write that runs short of descriptors (the store's lock, its read and the new store's temporary
// each take one) leaves either the new store whole or the old one as it was, never a copy set aside.
TEST(Registry, AWriteShortOfDescriptorsReplacesTheStoreWholeOrLeavesItUntouched) {
  const std::string key = "Software\\Quillmore\\Recent Directories\\";
  for (int free : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(free) + " descriptors free");
    TemporaryConfig config;
    ASSERT_TRUE(Registry::WriteString(key, "Kept", "/home/me/kept"));
    ASSERT_TRUE(Registry::WriteString(key, "Changed", "/home/me/old"));
    const std::string old = ReadText(config.UserStore());
    bool written = false;
    {
      // The lowered limit lasts only for this block, so the reads and checks after it run with the
      // full limit.
      const FreeDescriptors limit(free);
      ASSERT_EQ(FreeDescriptors::Openable(), free);
      written = Registry::WriteString(key, "Changed", "/home/me/new");
    }
    // Whatever the outcome, no copy set aside and no temporary remains beside the store.
    EXPECT_EQ(Leftovers(config), std::vector<std::string>{});
    EXPECT_EQ(Registry::ReadString(key, "Kept"), "/home/me/kept");
    if (written) {
      EXPECT_EQ(Registry::ReadString(key, "Changed"), "/home/me/new");
    } else {
      EXPECT_TRUE(ReadText(config.UserStore()) == old) << "the old store changed";
      EXPECT_EQ(Registry::ReadString(key, "Changed"), "/home/me/old");
    }
    // The lock and the read need two at once, and so do the lock and the new store's temporary.
    EXPECT_EQ(written, free >= 2);
  }
}

// A damaged store is set aside only once the new store is written whole.
TEST(Registry, ADamagedStoreStaysInPlaceWhenTheNewStoreCannotBeWritten) {
  TemporaryConfig config;
  std::filesystem::create_directories(config.UserStore().parent_path());
  const std::string damaged = "Software\\\\Quillmore\\\\A\tx\tkept\nthis line has no tabs\n";
  WriteText(config.UserStore(), damaged);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // The limit is put back right after the write, before any check, so a failed assertion leaves
  // later tests their normal file size limit.
  const rlimit small{16, saved.rlim_max};  // shorter than any store
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = Registry::WriteString("Software\\Quillmore\\B", "y", "new");
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(written);
  EXPECT_TRUE(ReadText(config.UserStore()) == damaged) << "the damaged store changed";
  EXPECT_EQ(Leftovers(config), std::vector<std::string>{});
  // Once writes can succeed it is set aside as before.
  ASSERT_TRUE(Registry::WriteString("Software\\Quillmore\\B", "y", "new"));
  ASSERT_EQ(Asides(config).size(), 1u);
  EXPECT_TRUE(ReadText(Asides(config)[0]) == damaged);
}

// A writer that finds the store busy gives up rather than wait; every value reported written
// is kept, and the store stays whole.
TEST(Registry, ConcurrentWritersKeepEveryValueTheyReportWritten) {
  TemporaryConfig config;
  std::vector<std::thread> writers;
  // Each thread fills only its own row with what WriteString reported, so no two threads write one
  // element.
  bool written[4][20] = {};
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([w, &written] {
      for (int i = 0; i < 20; ++i) {
        written[w][i] =
            Registry::WriteString("Software\\Quillmore\\W" + std::to_string(w), std::to_string(i), "v");
      }
    });
  }
  for (auto& writer : writers) writer.join();
  int kept = 0;
  for (int w = 0; w < 4; ++w) {
    for (int i = 0; i < 20; ++i) {
      const bool read =
          Registry::ReadString("Software\\Quillmore\\W" + std::to_string(w), std::to_string(i)).has_value();
      // A value may be absent only when its write reported failure, as a writer that found the
      // store busy does.
      EXPECT_TRUE(read || !written[w][i]) << w << " " << i;
      kept += read;
    }
  }
  EXPECT_GT(kept, 0);
}

// A second config home whose store is a link to the first's: a process writing through each name
// at the same moment loses no value that it reported written.
TEST(Registry, WritersThroughTwoNamesForOneStoreKeepEveryValueTheyReportWritten) {
  TemporaryConfig config;
  const std::filesystem::path other = config.root / "other";
  std::filesystem::create_directories(config.UserStore().parent_path());
  std::filesystem::create_directories(other / "quillmore");
  // other's quillmore/registry is a link to the first store, and the child points XDG_CONFIG_HOME
  // at other, so the two processes write one file through two paths.
  std::filesystem::create_symlink(config.UserStore(), other / "quillmore" / "registry");
  constexpr int kValues = 200;
  const auto writeAll = [](const char* who, bool* written) {
    for (int i = 0; i < kValues; ++i) {
      written[i] = Registry::WriteString(std::string("Software\\Quillmore\\") + who, std::to_string(i), "v");
    }
  };
  int start[2], results[2];
  // start holds the child back until the parent is about to write, so both run at once; results
  // carries the child's array of reported writes back.
  ASSERT_EQ(pipe(start), 0);
  ASSERT_EQ(pipe(results), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("XDG_CONFIG_HOME", other.c_str(), 1);
    char go = 0;
    if (read(start[0], &go, 1) != 1) _exit(1);
    bool written[kValues] = {};
    writeAll("Linked", written);
    _exit(write(results[1], written, sizeof written) == sizeof written ? 0 : 1);
  }
  bool childWritten[kValues] = {}, written[kValues] = {};
  ASSERT_EQ(write(start[1], "g", 1), 1);
  writeAll("Named", written);
  // The 200 bytes fit within PIPE_BUF, so the child's single write arrives whole in one read.
  ASSERT_EQ(read(results[0], childWritten, sizeof childWritten), static_cast<ssize_t>(sizeof childWritten));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {start[0], start[1], results[0], results[1]}) close(fd);
  int lost = 0, kept = 0;
  for (const auto& [who, acknowledged] : {std::pair{"Named", written}, std::pair{"Linked", childWritten}}) {
    for (int i = 0; i < kValues; ++i) {
      const bool read =
          Registry::ReadString(std::string("Software\\Quillmore\\") + who, std::to_string(i)).has_value();
      lost += acknowledged[i] && !read;
      kept += read;
    }
  }
  EXPECT_EQ(lost, 0);
  EXPECT_GT(kept, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(other / "quillmore" / "registry"));
}

// Replacing a damaged store never leaves its path empty for a reader, who takes no lock.
TEST(Registry, AReaderFindsAStoreWhileADamagedOneIsReplaced) {
  TemporaryConfig config;
  std::filesystem::create_directories(config.UserStore().parent_path());
  // The damaged file is written apart and renamed over the store in one step, so planting it never
  // leaves the store's path absent.
  const std::filesystem::path damaged = config.root / "damaged";
  ASSERT_TRUE(Registry::WriteString("k", "n", "v"));
  std::atomic<bool> writing{true};
  std::atomic<int> missing{0};
  std::thread reader([&] {
    while (writing) {
      const int fd = open(config.UserStore().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        ++missing;
      } else {
        close(fd);
      }
    }
  });
  // Each of 300 rounds plants a damaged store, writes a value, which sets the damaged one aside,
  // and deletes the asides so they do not pile up; the last round leaves 299.
  for (int round = 0; round < 300; ++round) {
    WriteText(damaged, "this line has no tabs\n");
    std::filesystem::rename(damaged, config.UserStore());
    ASSERT_TRUE(Registry::WriteString("k", "n", std::to_string(round)));
    for (const auto& aside : Asides(config)) std::filesystem::remove(aside);
  }
  writing = false;
  reader.join();
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(Registry::ReadString("k", "n"), "299");
}

TEST(Registry, NoWritableStoreWithoutAHome) {
  TemporaryConfig config;
  // With XDG_CONFIG_HOME and HOME both unset, the write must fail; HOME is put back only when it
  // was set.
  unsetenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  const std::string saved = home ? home : "";
  unsetenv("HOME");
  EXPECT_FALSE(Registry::WriteString("k", "n", "v"));
  if (!saved.empty()) setenv("HOME", saved.c_str(), 1);
}
