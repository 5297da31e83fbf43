#include <gmock/gmock.h>

#include "support/scratch_folder.h"

namespace {

// Runs every test in an empty working directory of its own, so tests name their files freely.
class ScratchFolderPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { folder_.emplace(); }
  void OnTestEnd(const testing::TestInfo&) override { folder_.reset(); }

  std::optional<support::ScratchFolder> folder_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ScratchFolderPerTest);
  return RUN_ALL_TESTS();
}
