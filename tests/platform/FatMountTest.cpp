// Saves onto a real FAT image mounted through FUSE, a file system that keeps no Unix modes and
// refuses to set one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/support/TemporaryConfig.h"

namespace {

// Discards all output and reports true only when the shell exits 0, so a tool that is not
// installed reads as a failed step rather than an error.
bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A fresh FAT image mounted with fusefat for the object's lifetime.
class FatMount {
 public:
  // Each step runs only when the one before it succeeded. The st_dev comparison proves the mount
  // took hold: a folder that fusefat left unmounted stays on its parent's device, and mFolder then
  // stays empty.
  FatMount() {
    char base[] = "/tmp/varnis-fat-XXXXXX";
    if (!mkdtemp(base)) return;
    mBase = base;
    const std::string image = mBase + "/fat.img", folder = mBase + "/mnt";
    struct stat outside {
    }, inside{};
    if (mkdir(folder.c_str(), 0700) == 0 && Run("mkfs.fat -C '" + image + "' 4096") &&
        Run("fusefat -o rw+ '" + image + "' '" + folder + "'") && stat(mBase.c_str(), &outside) == 0 &&
        stat(folder.c_str(), &inside) == 0 && inside.st_dev != outside.st_dev) {
      mFolder = folder;
    }
  }
  // Unmounting comes before remove_all so the removal deletes a plain folder and the image, not
  // files through the live mount; a busy mount falls back to a lazy unmount.
  ~FatMount() {
    if (!mFolder.empty() && !Run("fusermount -u '" + mFolder + "'"))
      Run("fusermount -u -z '" + mFolder + "'");
    if (!mBase.empty()) std::filesystem::remove_all(mBase);
  }
  FatMount(const FatMount&) = delete;
  FatMount& operator=(const FatMount&) = delete;

  // The mounted folder; empty when the image could not be made or mounted.
  const std::string& Folder() const { return mFolder; }

 private:
  std::string mBase;
  std::string mFolder;
};

class FatMountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A machine without the tools or /dev/fuse skips each test instead of failing it.
    if (fat.Folder().empty()) {
      GTEST_SKIP()
          << "no FAT image could be mounted through FUSE here (needs mkfs.fat, fusefat and /dev/fuse)";
    }
  }
  const FatMount fat;
};

TEST_F(FatMountTest, ASettingsFileIsSavedOverAndOverAndLeavesNoTemporaryFile) {
  const std::string path = fat.Folder() + "/mix.korvane";
  for (const std::string text : {"first", "second", "third"}) {
    ASSERT_EQ(Files::SaveFile(path, text), Files::SaveResult::kSaved) << text;
    std::string read;
    ASSERT_TRUE(Files::ReadFile(path, read));
    EXPECT_EQ(read, text);
  }
  // Exactly one entry, the saved file, after three saves: no temporary file is left on the FAT
  // image.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fat.Folder()), {}), 1);
}

TEST_F(FatMountTest, TheRegistryStoreIsWrittenOverAndOver) {
  const TemporaryConfig config(fat.Folder());
  for (const std::string value : {"/a", "/b", "/c"}) {
    ASSERT_TRUE(Registry::WriteString("Software\\Quillmore\\Recent Directories", "Korvane", value)) << value;
    EXPECT_EQ(Registry::ReadString("Software\\Quillmore\\Recent Directories", "Korvane"), value);
  }
}

}  // namespace
